#pragma once
// The program folder: data/, report/, Layout/, picture/, skinfiles/, cert/, tmp/ beside the
// executable, or under $TARV_HOME when that is set.

#include <QString>

namespace tarv::foundation {

class ProgramFolder {
public:
    explicit ProgramFolder(const QString& root);

    // $TARV_HOME when set, else the folder of the running executable.
    static ProgramFolder resolve();

    QString root() const { return root_; }
    // A path inside the folder, e.g. file("data/qvd.db").
    QString file(const QString& relative) const;
    QString dataDir() const { return file(QStringLiteral("data")); }

    // Creates the sub-folders and copies every starting file of `assetsDir` that is not there
    // yet; files already in the folder (a template the user edited) are left as they are.
    void prepare(const QString& assetsDir) const;

private:
    QString root_;
};

// assets/ beside the executable when an installed copy has one, else the one of the source tree
// the program was built from.
QString defaultAssetsDir();

} // namespace tarv::foundation
