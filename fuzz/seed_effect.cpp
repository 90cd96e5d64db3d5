// Writes the seed files of the effect reader's corpus with the program's
// own writer and save routine: seed_effect <directory>.

#include "core/effects/effectfile.h"
#include "core/files/savefile.h"
#include "core/wall/wallmodel.h"

#include <QDir>

#include <cstdio>

namespace {

// Hands SaveFile a callback that writes the model's devices with WriteEffect. A failure is printed
// with the file's name and returned as false, so main can go on to the next seed.
bool save(const QDir &dir, const char *name, const WallModel &model)
{
    const SaveResult r = SaveFile(dir.filePath(QString::fromLatin1(name)), [&](QIODevice &out) {
        return WriteEffect(out, model.devices());
    });
    if (!r.ok())
        std::fprintf(stderr, "%s: %s\n", name, qPrintable(r.error));
    return r.ok();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: seed_effect <directory>\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    bool ok = true;

    WallModel fresh;
    fresh.createWall();
    // The &= evaluates its right side even when ok is already false, so one failed save does not
    // keep the later files from being tried.
    ok &= save(dir, "fresh.mur", fresh);

    WallModel flagged;
    Device &w = *flagged.createWall();
    flagged.showOutput(w, 0);
    flagged.showOutput(w, 5);
    // Outputs 0 and 5 are both shown, but only 5 gets the flag, so the file holds both cases.
    w.output(5).colorFlag = true;
    ok &= save(dir, "outputs-0-5.mur", flagged);

    // A 4x4 wall over three devices, as the editor lays one out.
    WallModel three;
    for (int d = 0; d < 3; ++d) {
        Device &wall = *three.createWall();
        wall.properties = quint16(0x0025 + d);
        wall.washColor = quint16(0xF800 >> d);
        for (int n = 0; n < 16; ++n) {
            Monitor &m = wall.output(n);
            three.showOutput(wall, n);
            // Each device starts 140 further right: column 3 of device 0 is at 196, column 0 of
            // device 1 at 240.
            m.left = 100 + 32 * m.column() + 140 * d;
            m.top = 50 + 24 * m.row();
            m.horizontalPosition = quint16(128 * m.column());
            m.horizontalZoom = 0x2000;
            m.colorFlag = n % 3 == 0;
        }
        for (int r = 0; r < 4; ++r) {
            wall.rows[std::size_t(r)].verticalPosition = quint16(139 * r);
            wall.rows[std::size_t(r)].verticalZoom = 0x2000;
        }
    }
    ok &= save(dir, "three-devices.mur", three);

    WallModel full;
    for (int d = 0; d < MaxEffectRecords; ++d) {
        Device &wall = *full.createWall();
        full.showOutput(wall, d % 16);
        // Outputs are used in turn and left wraps below 800: device 22 shows output 6 at 814 % 800
        // = 14.
        wall.output(d % 16).left = (d * 37) % 800;
    }
    ok &= save(dir, "256-devices.mur", full);
    return ok ? 0 : 1;
}
