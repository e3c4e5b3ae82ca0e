#pragma once

// The command line of quorvel-devsim: its options and what they ask of the server. Kept
// apart from the program so that its handling is checked in-process, without starting it.

#include "tools/devsim/DevSimServer.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QCommandLineParser;

namespace DevSim {

struct CommandLine
{
    ServerOptions options;
    Faults faults;
    LoaderFaults loaderFaults;
    // Device state asked for, applied in order before the device appears on the bus.
    QList<std::function<void(Model &)>> setup;
    bool verbose = false;
    bool dump = false;
    QString reportLog; // the report log's file ("-": standard output); empty: no log

    void applySetup(Model &model) const;
};

// Adds every option, --help included, to `parser`.
void addCommandLineOptions(QCommandLineParser &parser);

// Reads the options of a parser that has parsed the command line. False when a value is
// out of range or malformed, or no bus is named (neither --bus nor $QUORVEL_HID_BUS):
// `error` then says which option wants what (the program ends with exit code 2).
bool readCommandLine(const QCommandLineParser &parser, CommandLine *out, QString *error);

// Both steps on `arguments` (the program's name first). False also for an unknown option or
// a missing value, with the parser's own message.
bool parseCommandLine(const QStringList &arguments, CommandLine *out, QString *error);

} // namespace DevSim
