// Writes the factory-default whole-machine scene: the start-up defaults of the data model,
// through the scene writer. Run at build time; the output is embedded as a resource.

#include "device/DataModel.h"
#include "scenes/PresetFileInfo.h"

#include <QString>

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s output.jsah\n", argv[0]);
        return 2;
    }

    InitDataModel();
    const std::unique_ptr<SceneImages> images = SceneImages::fromModel();
    // Stored programs hold the default channel records under the names the model starts with.
    for (int k = 1; k < SceneProgramCount; ++k) {
        DeviceImage &program = images->programs[k];
        std::memcpy(program.inputs, images->programs[0].inputs, sizeof program.inputs);
        std::memcpy(program.outputs, images->programs[0].outputs, sizeof program.outputs);
    }

    // A fixed upload time keeps the file the same from build to build.
    PresetFileInfo info;
    const QJsonObject top = info.machineToJson(*images, QStringLiteral("2026.01.01 00:00:00.000 Thu"));
    if (!PresetFileInfo::writeFile(QString::fromLocal8Bit(argv[1]), info.encode(top))) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
