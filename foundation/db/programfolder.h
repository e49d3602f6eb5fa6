#pragma once
// The program folder: data/, report/, Layout/, picture/, skinfiles/, cert/, tmp/ beside the
// executable, or under $TARV_HOME when that is set.

#include <QString>

#include <stdexcept>

namespace tarv::foundation {

// A folder of the program folder that cannot be made or written; `message` says which and what
// the user can do about it.
class FolderError : public std::runtime_error {
public:
    FolderError(const QString& folder, const QString& message);
    QString folder() const { return folder_; }
    QString message() const { return message_; }

private:
    QString folder_;
    QString message_;
};

class ProgramFolder {
public:
    explicit ProgramFolder(const QString& root);

    // $TARV_HOME when set, else the folder of the running executable.
    static ProgramFolder resolve();

    QString root() const { return root_; }
    // A path inside the folder, e.g. file("data/qvd.db").
    QString file(const QString& relative) const;
    QString dataDir() const { return file(QStringLiteral("data")); }

    // Creates the sub-folders, makes sure each can be written (FolderError otherwise), and copies
    // every starting file of `assetsDir` that is not there yet; files already in the folder (a
    // template the user edited) are left as they are. When `assetsDir` is gone the copy built
    // into the program serves. False when starting files were asked for and none were found.
    bool prepare(const QString& assetsDir) const;

private:
    QString root_;
};

// assets/ beside the executable when an installed copy has one, else the one of the source tree
// the program was built from, else the copy built into the program.
QString defaultAssetsDir();
// The starting files built into the program (a resource folder), or empty when it has none.
QString builtInAssetsDir();

// Texts of the start-up.
inline constexpr auto folderNotWritableText =
    "文件夹 %1 不能写入。\r\n\r\n帐套数据库、界面布局和临时文件都要写在程序文件夹里。请让当前用户可以写入这个文件夹，"
    "或用环境变量 TARV_HOME 指定另一个程序文件夹。";
inline constexpr auto folderNotMadeText =
    "无法建立文件夹 %1。\r\n\r\n请让当前用户可以在程序文件夹中建立文件夹，或用环境变量 TARV_HOME 指定另一个程序文件夹。";
inline constexpr auto assetsMissingText =
    "找不到程序自带的初始文件（%1）。\r\n\r\n皮肤和报表模板无法放入程序文件夹，界面将以普通样式显示。请重新安装程序。";

} // namespace tarv::foundation
