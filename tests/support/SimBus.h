#pragma once

// A private virtual HID bus for one test process, with simulated devices on it (link the test
// with quorvel_devsim). The program finds the bus through QUORVEL_HID_BUS, which names this
// bus while the object lives.

#include "tools/devsim/DevSimServer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <memory>
#include <vector>

class SimBus
{
public:
    SimBus() { qputenv("QUORVEL_HID_BUS", QFile::encodeName(dir.path())); }
    ~SimBus()
    {
        stopAll();
        qputenv("QUORVEL_HID_BUS", QByteArray());
    }
    SimBus(const SimBus &) = delete;
    SimBus &operator=(const SimBus &) = delete;

    bool isValid() const { return dir.isValid(); }
    QString path() const { return dir.path(); }
    QString filePath(const QString &name) const { return dir.filePath(name); }

    // Options of a device on this bus: the given name (socket "0483-5750-0200-<name>.sock")
    // and settings seed; change vendor, product or release before start() for other devices.
    DevSim::ServerOptions options(const QString &name = QStringLiteral("sim1"), quint32 modelSeed = 1) const
    {
        DevSim::ServerOptions o;
        o.directory = dir.path();
        o.name = name;
        o.modelSeed = modelSeed;
        return o;
    }

    // Starts a device; null (with a warning) when it cannot. The bus owns it until stopAll()
    // or stop(device).
    DevSim::Server *start(const DevSim::ServerOptions &o, const DevSim::Faults &faults = DevSim::Faults())
    {
        auto server = std::make_unique<DevSim::Server>(o);
        server->setFaults(faults);
        QString error;
        if (!server->start(&error)) {
            qWarning("simulator %s: %s", qPrintable(o.name), qPrintable(error));
            return nullptr;
        }
        devices.push_back(std::move(server));
        return devices.back().get();
    }
    DevSim::Server *start(const QString &name = QStringLiteral("sim1"), quint32 modelSeed = 1)
    {
        return start(options(name, modelSeed));
    }

    // The first device started and still running, or null.
    DevSim::Server *device() const { return devices.empty() ? nullptr : devices.front().get(); }

    void stop(DevSim::Server *server)
    {
        for (auto it = devices.begin(); it != devices.end(); ++it) {
            if (it->get() == server) {
                devices.erase(it);
                return;
            }
        }
    }
    void stopAll() { devices.clear(); }

private:
    QTemporaryDir dir;
    std::vector<std::unique_ptr<DevSim::Server>> devices;
};
