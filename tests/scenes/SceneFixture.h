/*
 * Gives the scene-file tests a way to fill the shared model with random bytes, freeze it, and
 * build file contents from it. A test typically calls randomizeModel, takes a ModelSnapshot,
 * builds or saves a document, randomizes again, loads, and compares a second snapshot with the
 * first. The model is global state guarded by dataLock; take and randomizeModel lock it
 * themselves, so the caller must not hold the lock. modelDocument gives the JSON object, which
 * tests may damage before fileOf turns it into the scrambled bytes of a file.
 */
#pragma once

// Shared helpers of the scene-file tests: model snapshots, random models and crafted files.

#include "device/DataModel.h"
#include "scenes/PresetFileInfo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>

#include <cstring>
#include <random>

namespace SceneFixture {

// Everything a load may write, plus what it must never write.
struct ModelSnapshot
{
    DeviceImage edit, sent, switchOff, bypass, defaults;
    DeviceImage presets[ProgramCount];
    SystemAreaData area, sentArea;

    // Copies every image and both system areas in one hold of dataLock, so the parts of a snapshot
    // belong to the same moment.
    static ModelSnapshot take()
    {
        ModelSnapshot s;
        QMutexLocker lock(&dataLock);
        s.edit = editImage;
        s.sent = sentImage;
        s.switchOff = switchOffImage;
        s.bypass = bypassImage;
        s.defaults = defaultsImage;
        for (int k = 0; k < ProgramCount; ++k)
            s.presets[k] = presetImages[k];
        s.area = SystemArea;
        s.sentArea = sentSystemArea;
        return s;
    }

    // Compares raw bytes across the whole struct, so a single changed byte in any image or area
    // makes two snapshots differ.
    bool operator==(const ModelSnapshot &o) const { return std::memcmp(this, &o, sizeof o) == 0; }
};

// The parts of an image a file carries: the name and the channel records.
inline bool filedEqual(const DeviceImage &a, const DeviceImage &b)
{
    return std::memcmp(a.groupName, b.groupName, sizeof a.groupName) == 0
        && std::memcmp(a.inputs, b.inputs, sizeof a.inputs) == 0
        && std::memcmp(a.outputs, b.outputs, sizeof a.outputs) == 0;
}

inline bool sameBytes(const void *a, const void *b, size_t n) { return std::memcmp(a, b, n) == 0; }

// Overwrites the record's bytes with the low byte of successive generator values, without regard
// for field ranges. Use it only on plain data that any byte pattern may fill.
template <typename T> void randomize(T &record, std::mt19937 &random)
{
    uint8_t *p = bytesOf(record);
    for (size_t i = 0; i < sizeof record; ++i)
        p[i] = uint8_t(random());
}

// Every byte of every image and the system areas random, sent copies different from editImage.
inline void randomizeModel(std::mt19937 &random)
{
    QMutexLocker lock(&dataLock);
    randomize(editImage, random);
    randomize(sentImage, random);
    randomize(switchOffImage, random);
    randomize(bypassImage, random);
    for (DeviceImage &p : presetImages)
        randomize(p, random);
    randomize(SystemArea, random);
    randomize(sentSystemArea, random);
}

#define SCENE_FIXTURE_COMPANY_EQUAL(a, b)                                                                     \
    ((a).company_brand == (b).company_brand && (a).company_briefing_en == (b).company_briefing_en             \
     && (a).company_briefing_zh == (b).company_briefing_zh && (a).company_contacts == (b).company_contacts    \
     && (a).company_name == (b).company_name && (a).company_qq == (b).company_qq                              \
     && (a).company_tel == (b).company_tel && (a).company_web == (b).company_web                              \
     && (a).company_weixin == (b).company_weixin)

// Compares the two company blocks and the 19 data fields. fileType is left out on purpose: a
// refused load may still change it, as kindTextIsKeptOnceTested shows. A field added to DataInfo
// must be added here too, or its changes go unnoticed.
inline bool blocksEqual(const PresetFileInfo &a, const PresetFileInfo &b)
{
    const DataInfo &x = a.dataInfo;
    const DataInfo &y = b.dataInfo;
    return SCENE_FIXTURE_COMPANY_EQUAL(a.vendorInfo, b.vendorInfo) && SCENE_FIXTURE_COMPANY_EQUAL(a.clientInfo, b.clientInfo)
        && x.data_android_version == y.data_android_version && x.data_car_brand == y.data_car_brand
        && x.data_car_type == y.data_car_type && x.data_eff_briefing == y.data_eff_briefing
        && x.data_encryption_bool == y.data_encryption_bool && x.data_encryption_byte == y.data_encryption_byte
        && x.data_group_name == y.data_group_name && x.data_group_num == y.data_group_num
        && x.data_head_data == y.data_head_data && x.data_ios_version == y.data_ios_version
        && x.data_json_version == y.data_json_version && x.data_machine_type == y.data_machine_type
        && x.data_mcu_version == y.data_mcu_version && x.data_pc_version == y.data_pc_version
        && x.data_upload_time == y.data_upload_time && x.data_user_info == y.data_user_info
        && x.data_user_mailbox == y.data_user_mailbox && x.data_user_name == y.data_user_name
        && x.data_user_tel == y.data_user_tel;
}

// The top-level object a save of the current model writes, with a fixed upload time.
inline QJsonObject modelDocument(const PresetFileInfo &info, bool single)
{
    const auto images = SceneImages::fromModel();
    const QString time = QStringLiteral("2020.01.01 00:00:00.000 Wed");
    return single ? info.sceneToJson(*images, time) : info.machineToJson(*images, time);
}

// Takes the text by value and scrambles the copy, so the caller's bytes stay as they were.
// Scrambling is its own inverse, so the same call also turns file bytes back into text.
inline QByteArray scrambled(QByteArray text)
{
    PresetFileInfo::scramble(text, 32768);
    return text;
}

inline QByteArray fileOf(const QJsonObject &top)
{
    return scrambled(QJsonDocument(top).toJson(QJsonDocument::Compact));
}

} // namespace SceneFixture
