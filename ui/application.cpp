#include "ui/application.h"

#include "foundation/db/datamodule.h"
#include "ui/formactions.h"
#include "ui/messages.h"
#include "ui/windowplace.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHash>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QScreen>
#include <QThread>
#include <QTranslator>
#include <QWidget>

#include <sqlite3.h>

namespace tarv::ui {

namespace {

Q_LOGGING_CATEGORY(uncaughtErrorLog, "tarv.error")

constexpr auto programFailedText = "程序出错，刚才的操作没有完成。\r\n\r\n请再试一次；仍然出错时，请把详细信息告诉系统管理员。";

// What failed and what the user can do about it, by the SQLite code of the error.
QString databaseFailedText(int primaryCode)
{
    switch (primaryCode) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("数据库正被其他操作员或程序使用，刚才的操作没有完成。\r\n\r\n请稍候再试一次。");
    case SQLITE_FULL:
        return QStringLiteral("磁盘空间已满，刚才的操作没有完成。\r\n\r\n请清理磁盘空间后再试一次。");
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
        return QStringLiteral("数据库文件不能写入，刚才的操作没有完成。\r\n\r\n请检查数据库文件夹的写入权限，或磁盘是否只读。");
    case SQLITE_IOERR:
        return QStringLiteral("读写数据库文件时出错，刚才的操作没有完成。\r\n\r\n请检查磁盘后再试一次；仍然出错时，请从备份恢复数据库。");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("数据库文件已损坏，刚才的操作没有完成。\r\n\r\n请从备份恢复数据库。");
    default:
        return QStringLiteral("数据库操作出错，刚才的操作没有完成。\r\n\r\n请再试一次；仍然出错时，请把详细信息告诉系统管理员。");
    }
}

// Qt's file dialog writes the files' times in the system's language whatever the program's
// locale is; the dialogs get them written in the program's.
class FileTimesInProgramLocale : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        constexpr int modifiedColumn = 3;
        if (role == Qt::DisplayRole && index.column() == modifiedColumn)
            if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel()))
                return QLocale().toString(files->lastModified(mapToSource(index)), QLocale::ShortFormat);
        return QIdentityProxyModel::data(index, role);
    }
};

// A dialog the desktop draws itself (one of its own, not Qt's) takes no model and keeps the
// desktop's language.
void writeFileTimesInProgramLocale(QFileDialog& dialog)
{
    if (!dialog.proxyModel()) dialog.setProxyModel(new FileTimesInProgramLocale(&dialog));
}

// Debian's Qt translations lack the words Qt 6 gives the file dialogs' type column for what is not
// a file (a folder, a drive); the files' own types come from the MIME database, in Chinese already.
class FileTypeWords : public QTranslator {
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return {};
        static const QHash<QByteArray, QString> words = {
            {"Folder", QStringLiteral("文件夹")},   {"File Folder", QStringLiteral("文件夹")}, {"Drive", QStringLiteral("驱动器")},
            {"Shortcut", QStringLiteral("快捷方式")}, {"Alias", QStringLiteral("快捷方式")},    {"File", QStringLiteral("文件")},
            {"Unknown", QStringLiteral("未知")}};
        return words.value(QByteArray(sourceText));
    }
};

} // namespace

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv)
{
    installChinese();
}

// The shop's users read Chinese: Qt's standard buttons say 确定, 是, 否 rather than OK, Yes, No,
// and dates, month names and the calendars follow China's conventions.
void Application::installChinese()
{
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    installTranslator(new FileTypeWords(this));
    auto* qt = new QTranslator(this);
    if (qt->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) && installTranslator(qt)) {
        qtChinese_ = qt;
        return;
    }
    delete qt;
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    if (event->type() == QEvent::Polish)
        if (auto* dialog = qobject_cast<QFileDialog*>(receiver)) writeFileTimesInProgramLocale(*dialog);
    DialogPlacing placing(receiver, event);
    try {
        if (pressFocusedButton(receiver, *event)) return true;
        const bool done = QApplication::notify(receiver, event);
        placing.afterDelivery();
        return done;
    } catch (const std::exception& e) {
        ApplicationEvents1Exception(e);
    } catch (...) {
        ApplicationEvents1Exception(QStringLiteral("unknown exception"));
    }
    return false;
}

void reportCaught(const std::exception& error)
{
    if (auto* app = qobject_cast<Application*>(QCoreApplication::instance())) app->ApplicationEvents1Exception(error);
    else msg().notice(QString::fromUtf8(error.what()));
}

bool Application::ApplicationEvents1Exception(const std::exception& error)
{
    if (const auto* db = dynamic_cast<const foundation::DbError*>(&error)) return ApplicationEvents1Exception(db->message(), db->sqliteCode());
    return ApplicationEvents1Exception(QString::fromUtf8(error.what()));
}

bool Application::ApplicationEvents1Exception(const QString& message)
{
    return showUncaught(message, QString::fromUtf8(programFailedText));
}

bool Application::ApplicationEvents1Exception(const QString& message, int sqliteCode)
{
    const int primary = sqliteCode & 0xff;
    const bool format = primary == 0 || primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
    if (format || !message.toLower().contains(QString::fromLatin1(foundation::accountDbFile)))
        return showUncaught(message, databaseFailedText(primary));
    qCWarning(uncaughtErrorLog).noquote() << message;
    // The data layer's text names the file and says, in Chinese, why it could not be opened.
    msg().notice(message + QString::fromUtf8(programEndsText));
    endProgram();
    return true;
}

bool Application::showUncaught(const QString& message, const QString& whatFailed)
{
    qCWarning(uncaughtErrorLog).noquote() << message;
    if (!message.toLower().contains(QString::fromLatin1(foundation::accountDbFile))) {
        msg().failure(whatFailed, message);
        return false;
    }
    msg().failure(QString::fromUtf8(databaseUnusableText), message);
    endProgram();
    return true;
}

void Application::endProgram()
{
    ending_ = true;
    // Leaves every event loop, the modal ones included. Before the first loop runs the caller
    // ends the program itself: an exit asked for then would make every later exec return at once.
    if (QThread::currentThread()->loopLevel() > 0) exit(1);
}

void showMaximizedOnScreen(QWidget& window)
{
    if (QScreen* screen = window.screen(); screen && !window.isMaximized()) window.setGeometry(screen->availableGeometry());
    window.showMaximized();
}

void coverScreen(QWidget& window)
{
    if (QScreen* screen = window.screen()) window.setGeometry(screen->geometry());
    window.setWindowState(window.windowState() | Qt::WindowFullScreen);
}

} // namespace tarv::ui
