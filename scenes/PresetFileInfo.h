#pragma once

// Scene files: the current program (".jssh", kind "single") or the whole machine (".jsah",
// kind "complete") as one compact JSON document, scrambled by file offset.
//
// Loading is all-or-nothing: the file is parsed and checked into a SceneStage first, and
// only a file accepted in every part is committed to the model, in one critical section
// under dataLock. A refused file changes neither the model nor the three blocks.

#include "device/DataModel.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>

struct VendorCompanyInfo
{
    VendorCompanyInfo();

    QString company_brand;
    QString company_briefing_en;
    QString company_briefing_zh;
    QString company_contacts;
    QString company_name;
    QString company_qq;
    QString company_tel;
    QString company_web;
    QString company_weixin;
};

struct ClientCompanyInfo
{
    ClientCompanyInfo();

    QString company_brand;
    QString company_briefing_en;
    QString company_briefing_zh;
    QString company_contacts;
    QString company_name;
    QString company_qq;
    QString company_tel;
    QString company_web;
    QString company_weixin;
};

struct DataInfo
{
    DataInfo();

    QString data_android_version;
    QString data_car_brand;
    QString data_car_type;
    QString data_eff_briefing;
    QString data_encryption_bool;
    int data_encryption_byte = 0;
    QString data_group_name;
    int data_group_num = 0;
    int data_head_data = 94;
    QString data_ios_version;
    QString data_json_version;
    QString data_machine_type;
    QString data_mcu_version;
    QString data_pc_version;
    QString data_upload_time;
    QString data_user_info;
    QString data_user_mailbox;
    QString data_user_name;
    QString data_user_tel;
};

// Number of programs in a whole-machine file: the current one (0) and stored programs 1..6.
constexpr int SceneProgramCount = ProgramCount + 1;

// The settings a file carries, as plain model bytes: what a save writes.
struct SceneImages
{
    DeviceImage programs[SceneProgramCount]; // 0 = editImage, k = presetImages[k - 1]
    SystemBlockData system;

    // A copy of the model, taken in one short critical section under dataLock.
    static std::unique_ptr<SceneImages> fromModel();
};

// A file read and checked but not yet applied. Every array of a file sets a leading part of
// its field (a longer array is cut at the field's end), so each field keeps the length read;
// bytes beyond it stay as the model has them when the stage is applied.
struct SceneStage
{
    struct Program
    {
        DeviceImage image; // only the name and the records are read, and only their set prefixes
        int nameLength = 0;
        std::array<int, InputCount> inputLength{};
        std::array<int, OutputCount> outputLength{};
    };

    Program &program(int index); // 0..6, made on first use
    const Program *programAt(int index) const { return programs[size_t(index)].get(); }

    std::array<std::unique_ptr<Program>, SceneProgramCount> programs;
    SystemBlockData system;
    int systemLength = 0;
    bool hasSystem = false;

    VendorCompanyInfo vendorInfo;
    ClientCompanyInfo clientInfo;
    DataInfo dataInfo;
};

class PresetFileInfo
{
public:
    PresetFileInfo();

    VendorCompanyInfo vendorInfo;
    ClientCompanyInfo clientInfo;
    DataInfo dataInfo;
    QString fileType = QStringLiteral("single");
    int blockLength = 32768;

    // Larger files are refused unread: a whole-machine file is under 200 KiB.
    static constexpr qint64 maxFileSize = 8 * 1024 * 1024;

    // Writes a single scene (single true) or the whole machine; false when the file could not
    // be written. The old file, if any, stays intact until the new one is complete.
    bool save(const QString &path, bool single);
    // Reads a file of that kind into the model; false when it is refused, in which case the
    // model, the sent copies and the three blocks are unchanged and requestPending is cleared.
    bool load(const QString &path, bool single);

    // The two halves of save and load without the file system: the file's bytes.
    QByteArray fileBytes(bool single) const;
    bool loadBytes(const QByteArray &fileBytes, bool single);

    // Compact JSON text of top, scrambled.
    QByteArray encode(const QJsonObject &top) const;
    // XOR of every byte with the low 8 bits of its offset within its block; its own inverse.
    static void scramble(QByteArray &bytes, int blockLength);
    // The text of a file, unscrambled and parsed, with the repair of a text cut before "]}\n".
    QJsonDocument decode(const QByteArray &fileBytes) const;
    static bool writeFile(const QString &path, const QByteArray &bytes);

    // Writing.
    QJsonObject vendorInfoToJson() const;
    QJsonObject clientInfoToJson() const;
    QJsonObject dataInfoToJson() const; // data_upload_time: now
    QJsonObject dataInfoToJson(const QString &uploadTime) const;
    static QJsonObject programToJson(const DeviceImage &image);
    static QJsonObject programsToJson(const SceneImages &images, int index);
    QJsonObject sceneToJson(const SceneImages &images) const;
    QJsonObject machineToJson(const SceneImages &images) const;
    QJsonObject sceneToJson(const SceneImages &images, const QString &uploadTime) const;
    QJsonObject machineToJson(const SceneImages &images, const QString &uploadTime) const;
    static QString currentUploadTime();

    // Reading into a stage.
    static void vendorInfoFromJson(const QJsonObject &object, VendorCompanyInfo &info);
    static void clientInfoFromJson(const QJsonObject &object, ClientCompanyInfo &info);
    static void dataInfoFromJson(const QJsonObject &object, DataInfo &info);
    // Checks kind, machine type, brand code and the three blocks; records the file's kind text
    // in fileType once the kind test is reached; on success reads the blocks into stage.
    bool checkHeader(const QJsonDocument &document, const QString &kind, SceneStage &stage);
    static bool programFromJson(const QJsonObject &program, SceneStage &stage);
    static bool programsFromJson(const QJsonObject &program, int index, SceneStage &stage);
    // Check, stage and, when every part is accepted, commit.
    bool sceneFromJson(const QJsonDocument &document);
    bool machineFromJson(const QJsonDocument &document);

    // The byte a file number stands for: its low 8 bits, 0 for anything but a whole number
    // within the 64-bit range.
    static uint8_t byteFromJson(const QJsonValue &value);
    static qint64 wholeNumberFromJson(const QJsonValue &value);

private:
    void commit(const SceneStage &stage, bool machine);
};
