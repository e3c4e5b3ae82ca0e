/*
 * Turns the command line of a simulated DSP device into a CommandLine: server options, fault
 * settings and a list of steps that change the device model. addCommandLineOptions() registers the
 * options with their defaults, and readCommandLine() converts and checks what the parser found;
 * parseCommandLine() runs both with the parsing in between. The option names are plain strings
 * repeated in the two functions, so they must be changed together. No device is touched here: the
 * steps are stored as functions and run when applySetup() is given a Model.
 */
#include "tools/devsim/DevSimCommandLine.h"

#include <QCommandLineParser>
#include <QRegExp>
#include <QTextCodec>

namespace DevSim {

namespace {

// "A=V" with integers (decimal or 0x hex); false when malformed.
bool parsePair(const QString &text, int *key, int *value)
{
    // Splits at the first '='. Position 0 means an empty key and -1 no '=' at all, and both are
    // refused. A second '=' ends up in the value, where "2=3" fails to convert.
    const int eq = text.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return false;
    bool okKey = false, okValue = false;
    *key = text.left(eq).toInt(&okKey, 0);
    *value = text.mid(eq + 1).toInt(&okValue, 0);
    // Base 0 follows the C rules, so "0x1F=255" gives 31 and 255, and a leading 0 means octal.
    // Both outputs are written even on failure, so callers must not use them then. Ranges are left
    // to the callers, as each option has its own limits for the key.
    return okKey && okValue;
}

bool parseByte(const QString &text, int *value)
{
    bool ok = false;
    *value = text.toInt(&ok, 0);
    // The range is tested after the conversion, so "0xFF" passes as 255 while "256", "-1" and
    // empty text are refused.
    return ok && *value >= 0 && *value <= 255;
}

// Device bytes from the command line: "hex:..." gives them raw, anything else is text
// encoded as the device encodes it (GBK).
QByteArray deviceBytes(const QString &text)
{
    // The conversion skips characters that are not hex digits, so "hex:4D 50" and "hex:4D50" both
    // give the bytes 4D 50.
    if (text.startsWith(QLatin1String("hex:")))
        return QByteArray::fromHex(text.mid(4).toLatin1());
    // Qt can be built without this codec; the text then goes out as UTF-8, which gives the same
    // bytes for plain ASCII.
    QTextCodec *codec = QTextCodec::codecForName("GBK");
    return codec ? codec->fromUnicode(text) : text.toUtf8();
}

// Returns false in every case, so that a caller can report and leave in one statement. The error
// pointer may be null when nobody wants the message.
bool refuse(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

} // namespace

void CommandLine::applySetup(Model &model) const
{
    // The order matters where two steps write the same byte: the later one wins. readCommandLine()
    // builds the list by kind of option, so --program-state comes after --set-system however they
    // were typed.
    for (const auto &step : setup)
        step(model);
}

// Registers options and reads nothing. A default is given as text and converted later exactly as
// typed input would be. Options without a default are either flags, may be repeated, or are looked
// at after an isSet() test.
void addCommandLineOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral("Plays the sixteen-channel DSP on the virtual HID bus."));
    parser.addHelpOption();
    // There is no default here because it comes from the environment, which readCommandLine()
    // consults when the option is absent.
    const QCommandLineOption bus({QStringLiteral("b"), QStringLiteral("bus")},
                                 QStringLiteral("Bus directory (default: $QUORVEL_HID_BUS)."), QStringLiteral("dir"));
    const QCommandLineOption name({QStringLiteral("n"), QStringLiteral("name")}, QStringLiteral("Device name (default sim1)."),
                                  QStringLiteral("name"), QStringLiteral("sim1"));
    const QCommandLineOption seed(QStringLiteral("settings-seed"), QStringLiteral("Varies the simulated settings."),
                                  QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption latency(QStringLiteral("latency"), QStringLiteral("Answer latency in ms (default 0)."),
                                     QStringLiteral("ms"), QStringLiteral("0"));
    const QCommandLineOption interval(QStringLiteral("interval"), QStringLiteral("Time per report in us, either way: one output report is taken per interval, the rest wait (default 1000)."),
                                      QStringLiteral("us"), QStringLiteral("1000"));
    const QCommandLineOption busy(QStringLiteral("busy"), QStringLiteral("Busy reports before every answer."), QStringLiteral("n"),
                                  QStringLiteral("0"));
    const QCommandLineOption busyChance(QStringLiteral("busy-chance"), QStringLiteral("Chance (0..1) of a burst of busy reports."),
                                        QStringLiteral("p"), QStringLiteral("0"));
    const QCommandLineOption busyForever(QStringLiteral("busy-forever"), QStringLiteral("Answer nothing but busy reports."));
    const QCommandLineOption corruptChance(QStringLiteral("corrupt-chance"),
                                           QStringLiteral("Chance (0..1) of an answer with a wrong check byte."), QStringLiteral("p"),
                                           QStringLiteral("0"));
    const QCommandLineOption corruptEvery(QStringLiteral("corrupt-every"), QStringLiteral("Every n-th answer has a wrong check byte."),
                                          QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption noRepeat(QStringLiteral("no-repeat"), QStringLiteral("Send no correct answer after a corrupted one."));
    const QCommandLineOption dropChance(QStringLiteral("drop-chance"), QStringLiteral("Chance (0..1) that a request is not answered."),
                                        QStringLiteral("p"), QStringLiteral("0"));
    const QCommandLineOption dropEvery(QStringLiteral("drop-every"), QStringLiteral("Every n-th request is not answered."),
                                       QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption unknownKind(QStringLiteral("unknown-kind-every"),
                                         QStringLiteral("Every n-th answer has an unknown kind."), QStringLiteral("n"),
                                         QStringLiteral("0"));
    const QCommandLineOption zeroReports(QStringLiteral("zero-reports"), QStringLiteral("All-zero reports before every answer."),
                                         QStringLiteral("n"), QStringLiteral("0"));
    // Zero is a count one can ask for here, meaning silence from the first request, so the default
    // is -1 and not the 0 used by the options around it.
    const QCommandLineOption silence(QStringLiteral("silence-after"), QStringLiteral("Answer nothing after n requests."),
                                     QStringLiteral("n"), QStringLiteral("-1"));
    const QCommandLineOption disconnect(QStringLiteral("disconnect-after"), QStringLiteral("Unplug after answering n requests."),
                                        QStringLiteral("n"), QStringLiteral("-1"));
    const QCommandLineOption ident(QStringLiteral("identification"), QStringLiteral("Identification text (default MPQZ-PV1.00)."),
                                   QStringLiteral("text"), QStringLiteral("MPQZ-PV1.00"));
    const QCommandLineOption faultSeed(QStringLiteral("fault-seed"), QStringLiteral("Seed of the fault chances."), QStringLiteral("n"),
                                       QStringLiteral("1"));
    const QCommandLineOption verbose({QStringLiteral("v"), QStringLiteral("verbose")}, QStringLiteral("Print every request."));

    // Meter values held where a test or a demo wants them (repeat the options as needed).
    const QCommandLineOption pinBand(QStringLiteral("pin-band"),
                                     QStringLiteral("Hold analyser band B (0..30) at level V (0..255); unpinned bands move like music."),
                                     QStringLiteral("B=V"));
    const QCommandLineOption pinInput(QStringLiteral("pin-input"),
                                      QStringLiteral("Hold the level that input channel C (0..18) reports at V (0..255)."),
                                      QStringLiteral("C=V"));
    const QCommandLineOption pinMeter(QStringLiteral("pin-meter"), QStringLiteral("Hold meter value I (0..89) at V (0..255)."),
                                      QStringLiteral("I=V"));
    const QCommandLineOption pinSource(QStringLiteral("pin-source"),
                                       QStringLiteral("Report main source V (0..255) as playing, whatever was written."),
                                       QStringLiteral("V"));
    const QCommandLineOption pinTemperature(QStringLiteral("pin-temperature"),
                                            QStringLiteral("Report temperature V degrees Celsius (0..255)."), QStringLiteral("V"));
    // Settings, hostile values included: nothing is checked beyond the byte range.
    const QCommandLineOption setSystem(QStringLiteral("set-system"),
                                       QStringLiteral("Set system-area byte OFFSET (0..135: block 0..79, device information "
                                                      "80..127, program state 128..135) to V."),
                                       QStringLiteral("OFFSET=V"));
    const QCommandLineOption programState(QStringLiteral("program-state"),
                                          QStringLiteral("Program state: the live program number (0..255), or hex:16 digits for "
                                                         "all 8 bytes."),
                                          QStringLiteral("N|hex:..."));
    // This option and --program-name hand their bytes on as given, without a length check here, so
    // that over-long or unterminated texts can be tried on a program.
    const QCommandLineOption deviceText(QStringLiteral("device-text"),
                                        QStringLiteral("Device text (device information bytes 8..47): GBK text or hex:bytes, "
                                                       "cut at 40 bytes, zero-filled, no terminator added."),
                                        QStringLiteral("text|hex:..."));
    const QCommandLineOption programName(QStringLiteral("program-name"),
                                         QStringLiteral("Name of group G (0 live, 1..6 programs): GBK text or hex:bytes, as the "
                                                        "16 stored bytes (no terminator added)."),
                                         QStringLiteral("G=text|G=hex:..."));
    const QCommandLineOption setInput(QStringLiteral("set-input"),
                                      QStringLiteral("Set byte OFFSET (0..111) of input C (0..18) of group G (0..6) to V."),
                                      QStringLiteral("G:C:OFFSET=V"));
    const QCommandLineOption setOutput(QStringLiteral("set-output"),
                                       QStringLiteral("Set byte OFFSET (0..295) of output C (0..15) of group G (0..6) to V."),
                                       QStringLiteral("G:C:OFFSET=V"));
    const QCommandLineOption dump(QStringLiteral("dump"),
                                  QStringLiteral("Print the device state (live program, names, system area, the live settings "
                                                 "and six programs) when stopping, and on SIGUSR1."));
    const QCommandLineOption reportLog(QStringLiteral("report-log"),
                                       QStringLiteral("Write every report taken (>) and sent (<) with its time in us, in hex, to "
                                                      "FILE (- for standard output)."),
                                       QStringLiteral("FILE"));
    // Hostile devices.
    const QCommandLineOption ackReads(QStringLiteral("ack-reads"),
                                      QStringLiteral("From request FROM on, answer COUNT read requests (default 1, -1 all) with "
                                                     "an acknowledgement instead of their data."),
                                      QStringLiteral("FROM[:COUNT]"));
    const QCommandLineOption otherTypeReads(QStringLiteral("other-type-reads"),
                                            QStringLiteral("From request FROM on, answer COUNT read requests (default 1, -1 all) "
                                                           "with data of another data type."),
                                            QStringLiteral("FROM[:COUNT]"));
    const QCommandLineOption stopReading(QStringLiteral("stop-reading-after"),
                                         QStringLiteral("After n requests take no more reports, while still acknowledging one "
                                                        "per report interval."),
                                         QStringLiteral("n"));
    const QCommandLineOption busyFlood(QStringLiteral("busy-flood"),
                                       QStringLiteral("From request FROM on, send only busy reports, at the report pace, for MS "
                                                      "milliseconds; then answer again."),
                                       QStringLiteral("FROM:MS"));
    const QCommandLineOption dieAfter(QStringLiteral("die-after"),
                                      QStringLiteral("Die after answering n requests: close the connection and stop listening, "
                                                     "leaving the socket file behind."),
                                      QStringLiteral("n"));
    const QCommandLineOption reviveAfter(QStringLiteral("revive-after"),
                                         QStringLiteral("Come back under the same name this long after dying."),
                                         QStringLiteral("ms"));
    const QCommandLineOption flap(QStringLiteral("flap"),
                                  QStringLiteral("Go away after being present UP ms and come back DOWN ms later, without end."),
                                  QStringLiteral("UP:DOWN"));
    // An option takes effect only once it is listed here or in one of the two calls below; one
    // that is merely built above stays unknown, and parsing would fail on it.
    parser.addOptions({bus, name, seed, latency, interval, busy, busyChance, busyForever, corruptChance, corruptEvery, noRepeat,
                       dropChance, dropEvery, unknownKind, zeroReports, silence, disconnect, ident, faultSeed, verbose,
                       pinBand, pinInput, pinMeter, pinSource, pinTemperature, setSystem, programState, deviceText,
                       programName, setInput, setOutput, dump, reportLog});
    // None of these has a default. readCommandLine() touches their fields only when the option is
    // set, so otherwise the initial values of Faults stay in force.
    parser.addOptions({ackReads, otherTypeReads, stopReading, busyFlood, dieAfter, reviveAfter, flap});
    // The firmware loader (DevSimLoader.h): the start command restarts the device into it.
    const QCommandLineOption inLoader(QStringLiteral("start-in-loader"), QStringLiteral("Start in the firmware loader."));
    // The default of 50 ms is stated twice, in the help text and as the value that is used; keep
    // the two alike.
    const QCommandLineOption loaderRestart(QStringLiteral("loader-restart-ms"),
                                           QStringLiteral("Restart time into and out of the loader (-1: never back; default 50)."),
                                           QStringLiteral("ms"), QStringLiteral("50"));
    const QCommandLineOption loaderLatency(QStringLiteral("loader-latency-ms"), QStringLiteral("Loader: delay of every answer."),
                                           QStringLiteral("ms"), QStringLiteral("0"));
    const QCommandLineOption loaderErase(QStringLiteral("loader-erase-ms"), QStringLiteral("Loader: the erase takes this long."),
                                         QStringLiteral("ms"), QStringLiteral("0"));
    const QCommandLineOption startUnanswered(QStringLiteral("loader-start-unanswered"),
                                             QStringLiteral("The start command (54) gets no answer; the device stays."));
    const QCommandLineOption restartUnanswered(QStringLiteral("loader-restart-unanswered"),
                                               QStringLiteral("The start command restarts the device without an answer."));
    const QCommandLineOption loaderSilent(QStringLiteral("loader-silent"), QStringLiteral("The n-th firmware command gets no answer."),
                                          QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption loaderWrongId(QStringLiteral("loader-wrong-id"),
                                           QStringLiteral("The n-th firmware command is answered with another command id."),
                                           QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption loaderBusy(QStringLiteral("loader-erase-busy"), QStringLiteral("Busy reports before the erase's answer."),
                                        QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption loaderUnplug(QStringLiteral("loader-unplug-at-data"),
                                          QStringLiteral("Unplug on receiving the n-th firmware data frame."), QStringLiteral("n"),
                                          QStringLiteral("0"));
    parser.addOptions({inLoader, loaderRestart, loaderLatency, loaderErase, startUnanswered, restartUnanswered, loaderSilent,
                       loaderWrongId, loaderBusy, loaderUnplug});
}

// Needs a parser whose arguments have already been parsed. Everything is gathered in local objects
// and copied to *out at the very end, so a refused command line leaves *out as it was. The first
// problem found ends the reading, and its message is the one the caller gets.
bool readCommandLine(const QCommandLineParser &parser, CommandLine *out, QString *error)
{
    // When an option is repeated, value() gives the last one typed and values() gives all of them
    // in order. The pins and byte settings that take a key use the second, so each occurrence
    // counts.
    const auto valueOf = [&parser](const char *option) { return parser.value(QLatin1String(option)); };
    const auto valuesOf = [&parser](const char *option) { return parser.values(QLatin1String(option)); };
    const auto isSet = [&parser](const char *option) { return parser.isSet(QLatin1String(option)); };

    LoaderFaults loaderFaults;
    // Conversions without an ok flag, here and in the block of faults below, turn text that is not
    // a number into 0 and do not refuse it.
    loaderFaults.restartMs = valueOf("loader-restart-ms").toInt();
    loaderFaults.answerLatencyMs = valueOf("loader-latency-ms").toInt();
    loaderFaults.eraseMs = valueOf("loader-erase-ms").toInt();
    loaderFaults.startUnanswered = isSet("loader-start-unanswered");
    loaderFaults.restartWithoutAnswer = isSet("loader-restart-unanswered");
    loaderFaults.silentCommand = valueOf("loader-silent").toInt();
    loaderFaults.wrongIdCommand = valueOf("loader-wrong-id").toInt();
    loaderFaults.eraseBusyReports = valueOf("loader-erase-busy").toInt();
    loaderFaults.unplugAtData = valueOf("loader-unplug-at-data").toInt();

    ServerOptions options;
    // An explicit --bus wins even when its value is empty: the variable is then not consulted, and
    // the check below refuses the command line.
    options.directory = isSet("bus") ? valueOf("bus") : qEnvironmentVariable("QUORVEL_HID_BUS");
    options.name = valueOf("name");
    options.modelSeed = valueOf("settings-seed").toUInt();
    if (options.directory.isEmpty())
        return refuse(error, QStringLiteral("no bus directory: use --bus or set QUORVEL_HID_BUS"));
    // exactMatch() tests the whole name, and the + demands at least one character. "sim1" and
    // "left-2" pass, while "a/b", "sim.1" and empty text do not, so a name cannot lead out of the
    // bus directory.
    if (!QRegExp(QStringLiteral("[A-Za-z0-9_-]+")).exactMatch(options.name))
        return refuse(error, QStringLiteral("a device name is made of letters, digits, _ and -"));

    Faults faults;
    faults.latencyMs = valueOf("latency").toInt();
    faults.reportIntervalUs = valueOf("interval").toInt();
    faults.busyCount = valueOf("busy").toInt();
    faults.busyProbability = valueOf("busy-chance").toDouble();
    faults.busyForever = isSet("busy-forever");
    faults.corruptProbability = valueOf("corrupt-chance").toDouble();
    faults.corruptEvery = valueOf("corrupt-every").toInt();
    // The option is worded as a negative and the field as a positive, hence the negation: without
    // --no-repeat a correct answer follows a corrupted one.
    faults.repeatAfterCorrupt = !isSet("no-repeat");
    faults.dropProbability = valueOf("drop-chance").toDouble();
    faults.dropEvery = valueOf("drop-every").toInt();
    faults.unknownKindEvery = valueOf("unknown-kind-every").toInt();
    faults.zeroReports = valueOf("zero-reports").toInt();
    faults.silenceAfter = valueOf("silence-after").toInt();
    faults.disconnectAfter = valueOf("disconnect-after").toInt();
    faults.identification = valueOf("identification");
    faults.seed = valueOf("fault-seed").toUInt();
    // "A[:B]" with integers; B keeps its default when left out.
    auto pairOf = [](const QString &text, int *a, int *b, bool needB) {
        // "5" sets a to 5 and leaves b alone, and "5:-1" sets both. "5:" is refused because its
        // empty second part does not convert, and "1:2:3" because it has three parts. With needB
        // set, "5" is refused too. The numbers are decimal here, unlike in parsePair().
        const QStringList parts = text.split(QLatin1Char(':'));
        bool okA = false, okB = true;
        *a = parts.value(0).toInt(&okA);
        if (parts.size() == 2)
            *b = parts[1].toInt(&okB);
        return okA && okB && parts.size() <= 2 && (!needB || parts.size() == 2);
    };
    // The order of the tests matters: pairOf() must run before the field is compared, as it fills
    // it in, and neither happens unless the option was given. COUNT is not limited because -1 is a
    // legal value that stands for all.
    if (isSet("ack-reads") && (!pairOf(valueOf("ack-reads"), &faults.ackReadsFrom, &faults.ackReads, false) || faults.ackReadsFrom < 1))
        return refuse(error, QStringLiteral("--ack-reads wants FROM[:COUNT] with FROM 1 or more"));
    if (isSet("other-type-reads")
        && (!pairOf(valueOf("other-type-reads"), &faults.otherTypeReadsFrom, &faults.otherTypeReads, false) || faults.otherTypeReadsFrom < 1))
        return refuse(error, QStringLiteral("--other-type-reads wants FROM[:COUNT] with FROM 1 or more"));
    // Zero is accepted, meaning that no report is taken from the start, so the conversion result
    // has to be checked: failed text would also yield 0.
    if (isSet("stop-reading-after")) {
        bool ok = false;
        faults.stopReadingAfter = valueOf("stop-reading-after").toInt(&ok);
        if (!ok || faults.stopReadingAfter < 0)
            return refuse(error, QStringLiteral("--stop-reading-after wants 0 or more"));
    }
    // Both parts are required, as a flood has no default length. "10:500" sends busy reports for
    // half a second from request 10 on.
    if (isSet("busy-flood")
        && (!pairOf(valueOf("busy-flood"), &faults.busyFloodFrom, &faults.busyFloodMs, true) || faults.busyFloodFrom < 1 || faults.busyFloodMs < 1))
        return refuse(error, QStringLiteral("--busy-flood wants FROM:MS, both 1 or more"));
    if (isSet("die-after")) {
        bool ok = false;
        faults.dieAfter = valueOf("die-after").toInt(&ok);
        if (!ok || faults.dieAfter < 1)
            return refuse(error, QStringLiteral("--die-after wants 1 or more"));
    }
    if (isSet("revive-after")) {
        bool ok = false;
        faults.reviveAfterMs = valueOf("revive-after").toInt(&ok);
        if (!ok || faults.reviveAfterMs < 0)
            return refuse(error, QStringLiteral("--revive-after wants 0 or more"));
    }
    // Both times must be positive. "2000:500" keeps the device present for two seconds and away
    // for half a second, over and over.
    if (isSet("flap") && (!pairOf(valueOf("flap"), &faults.flapUpMs, &faults.flapDownMs, true) || faults.flapUpMs < 1 || faults.flapDownMs < 1))
        return refuse(error, QStringLiteral("--flap wants UP:DOWN, both 1 or more"));

    // Device state from the command line, applied before the device appears on the bus.
    QList<std::function<void(Model &)>> setup;
    // Scratch variables shared by the options below. Each step captures them by copy, so it keeps
    // its own numbers when the next option overwrites them.
    int key = 0, value = 0;
    for (const QString &v : valuesOf("pin-band")) {
        // parsePair() comes first, since key and value mean nothing after it fails. "3=200" passes
        // and becomes pinBand(3, 200). The message spells out the limits as digits, so it has to
        // be changed along with the constant; the same holds for the options below.
        if (!parsePair(v, &key, &value) || key < 0 || key >= MeterBands || value < 0 || value > 255)
            return refuse(error, QStringLiteral("--pin-band wants B=V with B 0..30 and V 0..255"));
        setup.append([key, value](Model &m) { m.pinBand(key, value); });
    }
    for (const QString &v : valuesOf("pin-input")) {
        if (!parsePair(v, &key, &value) || key < 0 || key >= InputChannels || value < 0 || value > 255)
            return refuse(error, QStringLiteral("--pin-input wants C=V with C 0..18 and V 0..255"));
        setup.append([key, value](Model &m) { m.pinInputLevel(key, value); });
    }
    // Addresses a meter value by its index among all of them, whereas the two options above take a
    // band or channel number and leave the placing to the model.
    for (const QString &v : valuesOf("pin-meter")) {
        if (!parsePair(v, &key, &value) || key < 0 || key >= MeterSize || value < 0 || value > 255)
            return refuse(error, QStringLiteral("--pin-meter wants I=V with I 0..89 and V 0..255"));
        setup.append([key, value](Model &m) { m.pinMeter(key, value); });
    }
    // Takes a bare value with no key, so a repeated option does not add up: the last one typed
    // counts. --pin-temperature works the same way.
    if (isSet("pin-source")) {
        if (!parseByte(valueOf("pin-source"), &value))
            return refuse(error, QStringLiteral("--pin-source wants 0..255"));
        setup.append([value](Model &m) { m.pinMainSource(value); });
    }
    if (isSet("pin-temperature")) {
        if (!parseByte(valueOf("pin-temperature"), &value))
            return refuse(error, QStringLiteral("--pin-temperature wants 0..255"));
        setup.append([value](Model &m) { m.pinTemperature(value); });
    }
    for (const QString &v : valuesOf("set-system")) {
        if (!parsePair(v, &key, &value) || key < 0 || key >= SystemAreaSize || value < 0 || value > 255)
            return refuse(error, QStringLiteral("--set-system wants OFFSET=V with OFFSET 0..135 and V 0..255"));
        // The cast cannot lose anything, because the value was limited to 0..255 just before.
        // "80=0x41" stores 65 at offset 80, the first byte of the device information.
        setup.append([key, value](Model &m) { m.setSystemAreaByte(key, uint8_t(value)); });
    }
    if (isSet("program-state")) {
        const QString v = valueOf("program-state");
        QByteArray bytes;
        // The two forms are told apart by the prefix. "5" becomes a single byte holding the
        // program number, while "hex:" followed by 16 digits gives all eight. The number of hex
        // digits is not checked here; the model receives whatever was typed.
        if (v.startsWith(QLatin1String("hex:")))
            bytes = deviceBytes(v);
        else if (parseByte(v, &value))
            bytes = QByteArray(1, char(value));
        else
            return refuse(error, QStringLiteral("--program-state wants 0..255 or hex:bytes"));
        setup.append([bytes](Model &m) { m.setProgramState(bytes); });
    }
    if (isSet("device-text")) {
        // Converted now and not when the step runs; the step holds its own copy of the bytes, as
        // the parser may be gone by then.
        const QByteArray bytes = deviceBytes(valueOf("device-text"));
        setup.append([bytes](Model &m) { m.setDeviceText(bytes); });
    }
    for (const QString &v : valuesOf("program-name")) {
        // parsePair() does not fit here because the right side is free text. Splitting at the
        // first '=' lets the text contain more of them: "2=a=b" names group 2 "a=b".
        const int eq = v.indexOf(QLatin1Char('='));
        bool ok = false;
        const int group = v.left(eq).toInt(&ok);
        // The comparison is > and not >= because group 0 is the live one and the programs count
        // from 1, so the number Programs is itself a valid group. Without any '=' the whole text
        // was tried as a number, and the test on eq catches that.
        if (eq <= 0 || !ok || group < 0 || group > Programs)
            return refuse(error, QStringLiteral("--program-name wants G=text with G 0..6"));
        const QByteArray bytes = deviceBytes(v.mid(eq + 1));
        setup.append([group, bytes](Model &m) { m.setName(group, bytes); });
    }
    // Input and output records share one syntax and differ in channel count, record size and data
    // type, so one pass handles each side. Input steps thus come before output steps in the list.
    for (int side = 0; side < 2; ++side) {
        const bool input = side == 0;
        for (const QString &v : valuesOf(input ? "set-input" : "set-output")) {
            // "1:2:10=0x20" splits into group 1, channel 2, offset 10 and byte 32. The text before
            // the first '=' gives the three numbers and everything after it the byte, so a second
            // '=' makes the conversion fail.
            const QStringList parts = v.section(QLatin1Char('='), 0, 0).split(QLatin1Char(':'));
            bool ok[4] = {false, false, false, false};
            // value() gives an empty string for a part that is not there. It fails to convert, so
            // a short address is refused without reading past the list.
            const int group = parts.value(0).toInt(&ok[0], 0);
            const int channel = parts.value(1).toInt(&ok[1], 0);
            const int offset = parts.value(2).toInt(&ok[2], 0);
            const int byte = v.section(QLatin1Char('='), 1).toInt(&ok[3], 0);
            const int channels = input ? InputChannels : OutputChannels;
            const int size = input ? InputRecordSize : OutputRecordSize;
            // Four conversions and four ranges must hold together. The size test is still needed,
            // as a fourth address part would otherwise be ignored silently.
            if (parts.size() != 3 || !ok[0] || !ok[1] || !ok[2] || !ok[3] || group < 0 || group > Programs || channel < 0
                || channel >= channels || offset < 0 || offset >= size || byte < 0 || byte > 255)
                return refuse(error, input ? QStringLiteral("--set-input wants G:C:OFFSET=V (group 0..6, input 0..18, offset 0..111)")
                                        : QStringLiteral("--set-output wants G:C:OFFSET=V (group 0..6, output 0..15, offset 0..295)"));
            const int type = input ? InputData : OutputData;
            // Everything is captured by copy: the variables belong to this pass of the loop and no
            // longer exist when the step runs.
            setup.append([=](Model &m) { m.setRecordByte(type, group, channel, offset, uint8_t(byte)); });
        }
    }

    // Without the flag the mode keeps the initial value that ServerOptions gives it.
    if (isSet("start-in-loader"))
        options.mode = Mode::Loader;
    // Reached once every check has passed; from here on nothing can fail, so *out is filled
    // completely or not at all.
    out->options = options;
    out->faults = faults;
    out->loaderFaults = loaderFaults;
    out->setup = setup;
    out->verbose = isSet("verbose");
    out->dump = isSet("dump");
    // Empty when the option was not given. A single "-" is passed on as it is; its meaning of
    // standard output is not resolved here.
    out->reportLog = valueOf("report-log");
    return true;
}

// Expects the program name as the first argument, as QCoreApplication::arguments() delivers it,
// because the parser skips that entry.
bool parseCommandLine(const QStringList &arguments, CommandLine *out, QString *error)
{
    QCommandLineParser parser;
    addCommandLineOptions(parser);
    // parse() reports a mistake to the caller, where process() would print it and end the program.
    // For the same reason --help is accepted here but prints nothing.
    if (!parser.parse(arguments))
        return refuse(error, parser.errorText());
    return readCommandLine(parser, out, error);
}

} // namespace DevSim
