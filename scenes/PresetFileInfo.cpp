/*
 * Saves the device model as a scrambled JSON file and loads such a file back. Saving copies the
 * model under dataLock into a SceneImages, builds the JSON from that copy and writes it through
 * QSaveFile. Loading reads the bytes up to a limit, unscrambles and parses them, checks the
 * header, and collects the content in a SceneStage; commit copies it into the model once the whole
 * file has been accepted, so a refused file leaves the device images as they were. A single scene
 * holds the current program, a whole-machine file also the system block and the stored programs.
 */
#include "scenes/PresetFileInfo.h"

#include "base/GlobalConfig.h"
#include "device/RegularFile.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QLocale>
#include <QMutexLocker>
#include <QSaveFile>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Writer and reader share these keys, so a changed spelling makes files saved before unreadable.
const QString keyFileType = QStringLiteral("fileType");
const QString keyVendor = QStringLiteral("vmx");
const QString keyClient = QStringLiteral("client");
const QString keyDataInfo = QStringLiteral("data_info");
const QString keySystem = QStringLiteral("system");
const QString keyData = QStringLiteral("data");
const QString keyGroupName = QStringLiteral("group_name");
const QString keyMusic = QStringLiteral("music");
const QString keyOutput = QStringLiteral("output");
const QString kindSingle = QStringLiteral("single");
const QString kindComplete = QStringLiteral("complete");

// The length of the name field in the file follows the size of the model's field.
constexpr int nameBytes = sizeof(DeviceImage::groupName);

// Field list of the two company blocks, shared by both record types.
template <typename Info> QJsonObject companyToJson(const Info &info)
{
    QJsonObject o;
    o.insert(QStringLiteral("company_brand"), info.company_brand);
    o.insert(QStringLiteral("company_briefing_en"), info.company_briefing_en);
    o.insert(QStringLiteral("company_briefing_zh"), info.company_briefing_zh);
    o.insert(QStringLiteral("company_contacts"), info.company_contacts);
    o.insert(QStringLiteral("company_name"), info.company_name);
    o.insert(QStringLiteral("company_qq"), info.company_qq);
    o.insert(QStringLiteral("company_tel"), info.company_tel);
    o.insert(QStringLiteral("company_web"), info.company_web);
    o.insert(QStringLiteral("company_weixin"), info.company_weixin);
    return o;
}

template <typename Info> void companyFromJson(const QJsonObject &o, Info &info)
{
    // A key that is missing or holds no string gives an empty string, which replaces the default
    // in info.
    info.company_brand = o.value(QStringLiteral("company_brand")).toString();
    info.company_briefing_en = o.value(QStringLiteral("company_briefing_en")).toString();
    info.company_briefing_zh = o.value(QStringLiteral("company_briefing_zh")).toString();
    info.company_contacts = o.value(QStringLiteral("company_contacts")).toString();
    info.company_name = o.value(QStringLiteral("company_name")).toString();
    info.company_qq = o.value(QStringLiteral("company_qq")).toString();
    info.company_tel = o.value(QStringLiteral("company_tel")).toString();
    info.company_web = o.value(QStringLiteral("company_web")).toString();
    info.company_weixin = o.value(QStringLiteral("company_weixin")).toString();
}

// Example: 4294967297, which is 2^32 + 1, becomes 1.
int intFromJson(const QJsonValue &value)
{
    // Beyond the int range the low 32 bits, as a byte field keeps its low 8.
    return int(uint32_t(uint64_t(PresetFileInfo::wholeNumberFromJson(value))));
}

// Writes each byte as a number from 0 to 255: the bytes 0x0A 0xFF become [10,255].
QJsonArray bytesToJson(const uint8_t *bytes, int count)
{
    QJsonArray a;
    for (int i = 0; i < count; ++i)
        a.append(int(bytes[i]));
    return a;
}

// Reads an array into a field of size bytes; returns how many leading bytes it set.
int bytesFromJson(const QJsonArray &array, uint8_t *field, int size)
{
    // A longer array is cut to the field; a shorter one leaves the field's tail alone, and the
    // returned count tells the caller where the file's data ends.
    const int n = std::min(int(array.size()), size);
    for (int i = 0; i < n; ++i)
        field[i] = PresetFileInfo::byteFromJson(array.at(i));
    return n;
}

bool nonEmptyObject(const QJsonValue &value)
{
    // A missing key yields an undefined value, which is no object, so absent and empty blocks are
    // refused alike.
    return value.isObject() && !value.toObject().isEmpty();
}

} // namespace

// These defaults go into saved files until a load replaces them with the loaded file's block.
VendorCompanyInfo::VendorCompanyInfo()
    : company_brand(QStringLiteral("VMX")),
      company_briefing_en(QStringLiteral("VMX designs and builds digital sound processors for car audio.")),
      company_briefing_zh(QStringLiteral("维迈讯专注于汽车音响数字音频处理器的研发与生产。")),
      company_contacts(QStringLiteral("林工")),
      company_name(QStringLiteral("维迈讯电子科技有限公司")),
      company_qq(QStringLiteral("800000000")),
      company_tel(QStringLiteral("400-000-0000")),
      company_web(QStringLiteral("https://www.vmx-audio.example")),
      company_weixin(QStringLiteral("vmx_audio"))
{
}

// company_brand has to stay equal to sceneBrandCode: checkHeader compares the two and would refuse
// files saved with another value.
ClientCompanyInfo::ClientCompanyInfo()
    : company_brand(QString(sceneBrandCode)),
      company_briefing_en(QStringLiteral("JQ")),
      company_briefing_zh(QStringLiteral("维克索")),
      company_contacts(QStringLiteral("000-00000000")),
      company_name(QString(makerName)),
      company_qq(QStringLiteral("QQ")),
      company_tel(QStringLiteral("000-00000000")),
      company_web(QString(makerWebAddress)),
      company_weixin(QStringLiteral("WEIXIN"))
{
}

// data_machine_type has to stay equal to productName for checkHeader to accept the saved file. The
// upload time gets no default here because writing takes it as an argument.
DataInfo::DataInfo()
    : data_android_version(QStringLiteral("(Beta V1.02)")),
      data_car_brand(QStringLiteral("2016-02-30")),
      data_car_type(QStringLiteral("吉利博越")),
      data_eff_briefing(QStringLiteral("木吉他")),
      data_encryption_bool(QStringLiteral("0")),
      data_group_name(QStringLiteral("Share")),
      data_ios_version(QStringLiteral("IOS-KD-")),
      data_json_version(QStringLiteral("JsonV1.00")),
      data_machine_type(QString(productName)),
      data_mcu_version(QString(versionTag)),
      data_pc_version(QString(pcVersionTag)),
      data_user_info(QStringLiteral("MC")),
      data_user_name(QStringLiteral("王小明")),
      data_user_tel(QStringLiteral("13800000000"))
{
}

std::unique_ptr<SceneImages> SceneImages::fromModel()
{
    std::unique_ptr<SceneImages> images(new SceneImages);
    // One lock covers all the copies, so the file cannot mix states from before and after a change
    // made under the same lock.
    QMutexLocker lock(&dataLock);
    // Entry 0 is the program being edited; the stored programs follow, so presetImages[0] is entry
    // 1.
    images->programs[0] = editImage;
    for (int k = 0; k < ProgramCount; ++k)
        images->programs[k + 1] = presetImages[k];
    images->system = SystemBlock;
    return images;
}

SceneStage::Program &SceneStage::program(int index)
{
    // Made on first use. A program that the file does not contain keeps a null entry, which commit
    // takes as a sign to leave the model's program alone. The index must already be in range;
    // programsFromJson checks it.
    std::unique_ptr<Program> &p = programs[size_t(index)];
    if (!p)
        p.reset(new Program);
    return *p;
}

PresetFileInfo::PresetFileInfo() = default;

// ---------------------------------------------------------------------------------------------
// Numbers

qint64 PresetFileInfo::wholeNumberFromJson(const QJsonValue &value)
{
    // Strings, booleans, null and missing entries count as 0, as do fractions below: 3.0 gives 3,
    // but 3.5 gives 0.
    if (!value.isDouble())
        return 0;
    const double d = value.toDouble();
    // Up to 2^53 a double holds every whole number exactly.
    constexpr double exact = 9007199254740992.0;
    // The bounds are exclusive because 2^53 itself is ambiguous: 2^53 + 1 rounds to the same
    // double.
    if (d > -exact && d < exact)
        return std::trunc(d) == d ? qint64(d) : 0;
    // Larger: the parser keeps integers that fit 64 bits as such; anything else is no byte.
    const QVariant v = value.toVariant();
    // Tried before the double, which may be rounded: 9007199254740993 would come out of it as
    // 9007199254740992.
    if (v.userType() == QMetaType::LongLong)
        return v.toLongLong();
    // The upper bound is exclusive because 2^63 does not fit a qint64, and converting it would be
    // undefined. The lower bound, -2^63, does fit.
    if (d >= -9223372036854775808.0 && d < 9223372036854775808.0 && std::trunc(d) == d)
        return qint64(d);
    return 0;
}

uint8_t PresetFileInfo::byteFromJson(const QJsonValue &value)
{
    // Keeps the low 8 bits: 300 gives 44 and -1 gives 255. The step through an unsigned type makes
    // the masking well defined for negative numbers.
    return uint8_t(uint64_t(wholeNumberFromJson(value)) & 0xFF);
}

// ---------------------------------------------------------------------------------------------
// Scrambling and the file text

void PresetFileInfo::scramble(QByteArray &bytes, int blockLength)
{
    // XORs each byte with its position inside its block, so a second pass with the same block
    // length restores the text; encode and decode both rely on that. data() detaches the array, so
    // other copies of it are not changed.
    char *p = bytes.data();
    const int n = bytes.size();
    // Without a positive length the whole array is one block; the 1 keeps the divisor from being
    // zero for an empty array.
    if (blockLength <= 0)
        blockLength = n > 0 ? n : 1;
    // With a block length of 4 the bytes are XORed with 0, 1, 2, 3, 0, 1 and so on. In blocks
    // longer than 256 the value wraps, so position 256 uses 0 again.
    for (int i = 0; i < n; ++i)
        p[i] = char(uint8_t(p[i]) ^ uint8_t((i % blockLength) & 0xFF));
}

QByteArray PresetFileInfo::encode(const QJsonObject &top) const
{
    // Compact output has no line feeds, and those inside strings are escaped, so the marker that
    // decode's repair looks for does not occur in a text written here.
    QByteArray bytes = QJsonDocument(top).toJson(QJsonDocument::Compact);
    scramble(bytes, blockLength);
    return bytes;
}

QJsonDocument PresetFileInfo::decode(const QByteArray &fileBytes) const
{
    // A copy, because scramble works in place and the caller's bytes are const.
    QByteArray text = fileBytes;
    scramble(text, blockLength);

    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error == QJsonParseError::NoError)
        return document;

    // Repair of a text followed by a line feed and further bytes: cut before "]}\n", close again.
    const int zero = text.indexOf('\0');
    // The text ends at its first zero byte, if it has one; what follows is dropped before the
    // search.
    QString repaired = QString::fromUtf8(zero < 0 ? text : text.left(zero));
    const int end = repaired.indexOf(QLatin1String("]}\n"));
    // Example: {"a":[1]} followed by a line feed and xyz is cut to {"a":[1 and closed again to
    // {"a":[1]}.
    if (end >= 0)
        repaired.truncate(end);
    // Added even when the marker was not found, which completes a text that lacks just these two
    // characters. The second parse decides whether the result is usable.
    repaired += QLatin1String("]}");
    document = QJsonDocument::fromJson(repaired.toUtf8(), &error);
    // The null document returned here is not an object, so loadBytes refuses it.
    if (error.error != QJsonParseError::NoError)
        return QJsonDocument();
    return document;
}

bool PresetFileInfo::writeFile(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and puts it in the target's place on commit, so a
    // failed save normally leaves the earlier file whole.
    QSaveFile file(path);
    // Where no file can be made beside the target (a writable file in a read-only folder),
    // write the target in place rather than refuse.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A short write counts as a failure; cancelling makes sure that the incomplete content does
    // not replace the target.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    // Errors while flushing or renaming show up here, so this result is the one that tells whether
    // the file was saved.
    return file.commit();
}

// ---------------------------------------------------------------------------------------------
// Writing

QJsonObject PresetFileInfo::vendorInfoToJson() const
{
    return companyToJson(vendorInfo);
}

QJsonObject PresetFileInfo::clientInfoToJson() const
{
    return companyToJson(clientInfo);
}

QString PresetFileInfo::currentUploadTime()
{
    // The ddd part is the short day name in the system's language, so this text differs between
    // machines and is not meant to be parsed back.
    return QLocale::system().toString(QDateTime::currentDateTime(), QStringLiteral("yyyy.MM.dd hh:mm:ss.zzz ddd"));
}

QJsonObject PresetFileInfo::dataInfoToJson() const
{
    // The overload with a time argument gives the same object for the same data and time; this one
    // stamps the present moment.
    return dataInfoToJson(currentUploadTime());
}

QJsonObject PresetFileInfo::dataInfoToJson(const QString &uploadTime) const
{
    const DataInfo &d = dataInfo;
    QJsonObject o;
    o.insert(QStringLiteral("data_android_version"), d.data_android_version);
    o.insert(QStringLiteral("data_car_brand"), d.data_car_brand);
    o.insert(QStringLiteral("data_car_type"), d.data_car_type);
    o.insert(QStringLiteral("data_eff_briefing"), d.data_eff_briefing);
    o.insert(QStringLiteral("data_encryption_bool"), d.data_encryption_bool);
    o.insert(QStringLiteral("data_encryption_byte"), d.data_encryption_byte);
    o.insert(QStringLiteral("data_group_name"), d.data_group_name);
    o.insert(QStringLiteral("data_group_num"), d.data_group_num);
    o.insert(QStringLiteral("data_head_data"), d.data_head_data);
    o.insert(QStringLiteral("data_ios_version"), d.data_ios_version);
    o.insert(QStringLiteral("data_json_version"), d.data_json_version);
    o.insert(QStringLiteral("data_machine_type"), d.data_machine_type);
    o.insert(QStringLiteral("data_mcu_version"), d.data_mcu_version);
    o.insert(QStringLiteral("data_pc_version"), d.data_pc_version);
    // Takes the argument and not d.data_upload_time, so the time of a file loaded earlier is not
    // written again.
    o.insert(QStringLiteral("data_upload_time"), uploadTime);
    o.insert(QStringLiteral("data_user_info"), d.data_user_info);
    o.insert(QStringLiteral("data_user_mailbox"), d.data_user_mailbox);
    o.insert(QStringLiteral("data_user_name"), d.data_user_name);
    o.insert(QStringLiteral("data_user_tel"), d.data_user_tel);
    return o;
}

QJsonObject PresetFileInfo::programToJson(const DeviceImage &image)
{
    // Channels are written as the raw bytes of their structs, so the layout of InputChannel and
    // OutputChannel is part of the file format: moving or inserting a field there changes what
    // existing files mean.
    QJsonArray inputs;
    for (const InputChannel &in : image.inputs)
        inputs.append(bytesToJson(bytesOf(in), sizeof in));
    QJsonArray outputs;
    for (const OutputChannel &out : image.outputs)
        outputs.append(bytesToJson(bytesOf(out), sizeof out));

    QJsonObject o;
    o.insert(keyGroupName, bytesToJson(image.groupName, nameBytes));
    // The array sits one level down under the same key, music inside music and output inside
    // output; programsFromJson looks it up the same way twice.
    o.insert(keyMusic, QJsonObject{{keyMusic, inputs}});
    o.insert(keyOutput, QJsonObject{{keyOutput, outputs}});
    return o;
}

QJsonObject PresetFileInfo::programsToJson(const SceneImages &images, int index)
{
    // An index outside the range is clamped to the nearest program: -1 gives the current program,
    // a too large one the last stored program.
    return programToJson(images.programs[qBound(0, index, SceneProgramCount - 1)]);
}

QJsonObject PresetFileInfo::sceneToJson(const SceneImages &images) const
{
    return sceneToJson(images, currentUploadTime());
}

QJsonObject PresetFileInfo::sceneToJson(const SceneImages &images, const QString &uploadTime) const
{
    QJsonObject top;
    top.insert(keyFileType, kindSingle);
    top.insert(keyVendor, vendorInfoToJson());
    top.insert(keyClient, clientInfoToJson());
    top.insert(keyDataInfo, dataInfoToJson(uploadTime));
    // A single scene holds one program object here, whereas the whole-machine file has an array
    // under the same key.
    top.insert(keyData, programToJson(images.programs[0]));
    return top;
}

QJsonObject PresetFileInfo::machineToJson(const SceneImages &images) const
{
    return machineToJson(images, currentUploadTime());
}

QJsonObject PresetFileInfo::machineToJson(const SceneImages &images, const QString &uploadTime) const
{
    QJsonArray programs;
    // The position in the array is the program's only identification, and machineFromJson uses it
    // as the index: the current program first, then the stored ones in order.
    for (int k = 0; k < SceneProgramCount; ++k)
        programs.append(programsToJson(images, k));

    QJsonObject top;
    top.insert(keyFileType, kindComplete);
    top.insert(keyVendor, vendorInfoToJson());
    top.insert(keyClient, clientInfoToJson());
    top.insert(keyDataInfo, dataInfoToJson(uploadTime));
    // The system block is one flat byte array, so its struct layout is part of the file format
    // too.
    top.insert(keySystem, bytesToJson(bytesOf(images.system), sizeof images.system));
    top.insert(keyData, programs);
    return top;
}

QByteArray PresetFileInfo::fileBytes(bool single) const
{
    // dataLock is already released when the snapshot comes back; building and scrambling the JSON
    // does not hold up other threads that need the model.
    const std::unique_ptr<SceneImages> images = SceneImages::fromModel();
    return encode(single ? sceneToJson(*images) : machineToJson(*images));
}

bool PresetFileInfo::save(const QString &path, bool single)
{
    // False means that the file could not be written; building its content has no failure result.
    return writeFile(path, fileBytes(single));
}

// ---------------------------------------------------------------------------------------------
// Reading

void PresetFileInfo::vendorInfoFromJson(const QJsonObject &object, VendorCompanyInfo &info)
{
    companyFromJson(object, info);
}

void PresetFileInfo::clientInfoFromJson(const QJsonObject &object, ClientCompanyInfo &info)
{
    companyFromJson(object, info);
}

void PresetFileInfo::dataInfoFromJson(const QJsonObject &o, DataInfo &d)
{
    d.data_android_version = o.value(QStringLiteral("data_android_version")).toString();
    d.data_car_brand = o.value(QStringLiteral("data_car_brand")).toString();
    d.data_car_type = o.value(QStringLiteral("data_car_type")).toString();
    d.data_eff_briefing = o.value(QStringLiteral("data_eff_briefing")).toString();
    d.data_encryption_bool = o.value(QStringLiteral("data_encryption_bool")).toString();
    // The three numeric fields go through intFromJson, so a string or a fraction there loads as 0
    // and does not refuse the file.
    d.data_encryption_byte = intFromJson(o.value(QStringLiteral("data_encryption_byte")));
    d.data_group_name = o.value(QStringLiteral("data_group_name")).toString();
    d.data_group_num = intFromJson(o.value(QStringLiteral("data_group_num")));
    d.data_head_data = intFromJson(o.value(QStringLiteral("data_head_data")));
    d.data_ios_version = o.value(QStringLiteral("data_ios_version")).toString();
    d.data_json_version = o.value(QStringLiteral("data_json_version")).toString();
    d.data_machine_type = o.value(QStringLiteral("data_machine_type")).toString();
    d.data_mcu_version = o.value(QStringLiteral("data_mcu_version")).toString();
    d.data_pc_version = o.value(QStringLiteral("data_pc_version")).toString();
    // Held with the loaded information only; a save stamps its own time.
    d.data_upload_time = o.value(QStringLiteral("data_upload_time")).toString();
    d.data_user_info = o.value(QStringLiteral("data_user_info")).toString();
    d.data_user_mailbox = o.value(QStringLiteral("data_user_mailbox")).toString();
    d.data_user_name = o.value(QStringLiteral("data_user_name")).toString();
    d.data_user_tel = o.value(QStringLiteral("data_user_tel")).toString();
}

bool PresetFileInfo::checkHeader(const QJsonDocument &document, const QString &kind, SceneStage &stage)
{
    const QJsonObject top = document.object();
    // Checked before anything is staged. Files that lack one of the information blocks, are of the
    // other kind, or carry another machine type or brand are refused.
    if (!nonEmptyObject(top.value(keyDataInfo)))
        return false;
    if (!nonEmptyObject(top.value(keyClient)))
        return false;
    fileType = top.value(keyFileType).toString();
    // A whole-machine file opened as a single scene is refused here, and the reverse, since the
    // layout under the data key differs.
    if (fileType != kind)
        return false;
    const QJsonObject dataObject = top.value(keyDataInfo).toObject();
    const QJsonObject clientObject = top.value(keyClient).toObject();
    // An exact comparison; a missing entry reads as an empty string.
    if (dataObject.value(QStringLiteral("data_machine_type")).toString() != QString(productName))
        return false;
    if (clientObject.value(QStringLiteral("company_brand")).toString() != QString(sceneBrandCode))
        return false;
    if (!nonEmptyObject(top.value(keyVendor)))
        return false;

    // The stage is filled once every check has passed; the information held by this object changes
    // later, in commit.
    vendorInfoFromJson(top.value(keyVendor).toObject(), stage.vendorInfo);
    clientInfoFromJson(clientObject, stage.clientInfo);
    dataInfoFromJson(dataObject, stage.dataInfo);
    return true;
}

bool PresetFileInfo::programFromJson(const QJsonObject &program, SceneStage &stage)
{
    // The one program of a single scene is the current program, index 0.
    return programsFromJson(program, 0, stage);
}

bool PresetFileInfo::programsFromJson(const QJsonObject &program, int index, SceneStage &stage)
{
    // Has to come before stage.program(), which indexes its array without a check.
    if (index < 0 || index >= SceneProgramCount)
        return false;
    const QJsonValue name = program.value(keyGroupName);
    // The name must be a non-empty array, but its length is free.
    if (!name.isArray() || name.toArray().isEmpty())
        return false;
    const QJsonValue music = program.value(keyMusic);
    const QJsonValue output = program.value(keyOutput);
    if (!nonEmptyObject(music) || !nonEmptyObject(output))
        return false;

    SceneStage::Program &target = stage.program(index);
    // The number of bytes read is stored beside them, and applyProgram copies no more than that: a
    // name of 10 entries replaces bytes 0 to 9 and leaves the rest of the model's name.
    target.nameLength = bytesFromJson(name.toArray(), target.image.groupName, nameBytes);

    // If the inner array is missing, this is empty and no input is read; the program is still
    // accepted.
    const QJsonArray inputs = music.toObject().value(keyMusic).toArray();
    // Channels beyond the model's count are ignored; with fewer in the file, just the first ones
    // are read.
    const int inputCount = std::min(int(inputs.size()), InputCount);
    for (int i = 0; i < inputCount; ++i)
        target.inputLength[size_t(i)] = bytesFromJson(inputs.at(i).toArray(), bytesOf(target.image.inputs[i]),
                                                      sizeof(InputChannel));

    const QJsonArray outputs = output.toObject().value(keyOutput).toArray();
    // The same limits hold for the outputs; an entry that is not an array counts as empty and
    // records a length of 0.
    const int outputCount = std::min(int(outputs.size()), OutputCount);
    for (int i = 0; i < outputCount; ++i)
        target.outputLength[size_t(i)] = bytesFromJson(outputs.at(i).toArray(), bytesOf(target.image.outputs[i]),
                                                       sizeof(OutputChannel));
    return true;
}

bool PresetFileInfo::sceneFromJson(const QJsonDocument &document)
{
    // The stage is local, so returning early throws away what was read, with the device model
    // untouched.
    SceneStage stage;
    if (!checkHeader(document, kindSingle, stage))
        return false;
    // If the data entry is not an object, toObject() gives an empty one, which fails the name
    // check.
    if (!programFromJson(document.object().value(keyData).toObject(), stage))
        return false;
    commit(stage, false);
    return true;
}

bool PresetFileInfo::machineFromJson(const QJsonDocument &document)
{
    SceneStage stage;
    if (!checkHeader(document, kindComplete, stage))
        return false;
    const QJsonObject top = document.object();

    const QJsonValue system = top.value(keySystem);
    if (!system.isArray() || system.toArray().isEmpty())
        return false;
    // As with the programs, a short array replaces just the leading bytes of the system block.
    stage.systemLength = bytesFromJson(system.toArray(), bytesOf(stage.system), sizeof stage.system);
    stage.hasSystem = true;
    // No file may start the test-signal generator (it would drive the chosen outputs with noise
    // at load): the type is loaded as off, every other byte as it stands.
    stage.system.sigGenType = 0;

    const QJsonValue data = top.value(keyData);
    if (!data.isArray() || data.toArray().isEmpty())
        return false;
    const QJsonArray programs = data.toArray();
    // Fewer programs are allowed: a file with three entries replaces the current program and the
    // first two stored ones, and the others keep their content. Surplus entries are ignored.
    const int count = std::min(int(programs.size()), SceneProgramCount);
    for (int k = 0; k < count; ++k) {
        // One bad program refuses the whole file, including the programs already staged before it.
        if (!programsFromJson(programs.at(k).toObject(), k, stage))
            return false;
    }
    commit(stage, true);
    return true;
}

namespace {

void applyProgram(const SceneStage::Program &p, DeviceImage &target)
{
    // Copies just the leading bytes that the file supplied and keeps the target's others. The
    // targets are shared images, so the caller must hold dataLock, as commit does.
    std::memcpy(target.groupName, p.image.groupName, size_t(p.nameLength));
    for (int i = 0; i < InputCount; ++i)
        std::memcpy(bytesOf(target.inputs[i]), bytesOf(p.image.inputs[i]), size_t(p.inputLength[size_t(i)]));
    for (int i = 0; i < OutputCount; ++i)
        std::memcpy(bytesOf(target.outputs[i]), bytesOf(p.image.outputs[i]), size_t(p.outputLength[size_t(i)]));
}

} // namespace

void PresetFileInfo::commit(const SceneStage &stage, bool machine)
{
    {
        // Held over all the image copies, so another thread that takes dataLock sees the model
        // either before the load or after it, not in between.
        QMutexLocker lock(&dataLock);
        if (machine && stage.hasSystem) {
            std::memcpy(bytesOf(SystemBlock), bytesOf(stage.system), size_t(stage.systemLength));
            // Brings the sent copy level with the new state, so comparing the two finds no
            // difference. Sending the loaded settings is requested separately, by the flags that
            // PresetFileBtn::openPreset sets after a successful load.
            sentSystemArea = SystemArea;
        }
        if (const SceneStage::Program *current = stage.programAt(0)) {
            // Applied to editImage first, and the three copies below are taken from there and not
            // from the stage, so they also hold the bytes that the file did not supply.
            applyProgram(*current, editImage);
            sentImage = editImage;
            // These two images are replaced as well, so they do not keep settings from before the
            // load.
            switchOffImage = editImage;
            bypassImage = editImage;
        }
        // Does nothing for a single scene. File index k belongs to presetImages[k - 1], because
        // index 0 is the current program.
        for (int k = 1; machine && k < SceneProgramCount; ++k) {
            if (const SceneStage::Program *stored = stage.programAt(k))
                applyProgram(*stored, presetImages[k - 1]);
        }
    }
    // Members of this object and not part of the shared model, so they are set outside the lock.
    // The next save writes them into its file.
    vendorInfo = stage.vendorInfo;
    clientInfo = stage.clientInfo;
    dataInfo = stage.dataInfo;
}

bool PresetFileInfo::loadBytes(const QByteArray &fileBytes, bool single)
{
    const QJsonDocument document = decode(fileBytes);
    bool accepted = false;
    // Refuses both a failed decode, which gives a null document, and a text whose top level is an
    // array.
    if (document.isObject())
        accepted = single ? sceneFromJson(document) : machineFromJson(document);
    // openPreset raises requestPending before the load when a device is linked. A refusal lowers
    // it again here; after success it stays as it is and the caller goes on to set the write flag.
    if (!accepted) {
        QMutexLocker lock(&dataLock);
        RequestFlags.requestPending = 0;
    }
    return accepted;
}

bool PresetFileInfo::load(const QString &path, bool single)
{
    QFile file(path);
    QByteArray bytes;
    // The size is looked at first, so a file known to be too large is refused without being
    // opened. A missing file reports size 0 and is left for the open to refuse.
    bool readable = file.size() <= maxFileSize && OpenRegularFile(file, path);
    // Read in chunks up to the limit: a file may grow, and a device file reports no size.
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    while (readable) {
        // A result of 0 is the end of the file and keeps what was read; a negative one is a read
        // error and refuses the file.
        const qint64 n = file.read(chunk.data(), chunk.size());
        if (n <= 0) {
            readable = n == 0;
            break;
        }
        bytes.append(chunk.constData(), int(n));
        // Tested after each chunk, so the buffer exceeds the limit by at most one chunk of 64 KiB
        // before reading stops.
        readable = bytes.size() <= maxFileSize;
    }
    file.close();
    // Clears the flag just as loadBytes does for refused content, so a failed load lowers
    // requestPending whichever step failed.
    if (!readable) {
        QMutexLocker lock(&dataLock);
        RequestFlags.requestPending = 0;
        return false;
    }
    return loadBytes(bytes, single);
}
