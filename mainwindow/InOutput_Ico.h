#pragma once

#include <QLabel>

// Bracket drawn beside a group of input strips (front: analog 1..14, rear: 15/16).
class InOutput_Ico : public QLabel
{
    Q_OBJECT
public:
    explicit InOutput_Ico(QWidget *parent = nullptr);

    void setType(int t);
    int bracketType() const { return type; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int type = 0; // 1 front, 2 rear; both draw alike
};
