// Writes skinfiles/<name>.qss for every skin from its palette, and the pictures they draw:
//   make_skins assets/skinfiles
#include "shell/skinsheets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    // Colours need the GUI library, not a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Tested after QGuiApplication has removed the options Qt itself understands, so only the
    // folder should be left.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_skins <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // Creates the target folder itself, with any missing parents.
    if (!folder.mkpath(QStringLiteral("."))) return 1;
    // Existing sheets are overwritten. The first file that fails ends the run with 1, and those
    // written before it stay.
    for (const tarv::shell::SkinPalette& p : tarv::shell::skinPalettes()) {
        QFile f(folder.filePath(QString::fromLatin1(p.name) + QStringLiteral(".qss")));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(tarv::shell::skinSheet(p).toUtf8()) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
            return 1;
        }
    }
    for (const tarv::shell::SkinPicture& p : tarv::shell::skinPictures()) {
        QFile f(folder.filePath(p.file));
        // A picture's name may carry a subfolder, which is created first: "a/b.png" needs "a",
        // while a bare "b.png" gives "." and adds nothing.
        if (!folder.mkpath(QFileInfo(p.file).path()) || !f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(p.content) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
            return 1;
        }
    }
    std::printf("%zu skins written to %s\n", tarv::shell::skinPalettes().size(), qPrintable(folder.absolutePath()));
    return 0;
}
