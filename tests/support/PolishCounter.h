#pragma once

// An application style that counts how often it polishes each widget: each polish matches the
// widget against the whole style sheet again. Set with QApplication::setStyle, which takes it
// over.

#include <QHash>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QWidget>

class PolishCounter : public QProxyStyle
{
public:
    PolishCounter()
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    {
    }
    QHash<const QWidget *, int> polishes;
    void polish(QWidget *widget) override
    {
        ++polishes[widget];
        QProxyStyle::polish(widget);
    }
    using QProxyStyle::polish;
};
