#include "ui/application.h"

#include "foundation/db/datamodule.h"
#include "ui/messages.h"

#include <QLibraryInfo>
#include <QScreen>
#include <QTranslator>
#include <QWidget>

#include <sqlite3.h>

namespace tarv::ui {

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv)
{
    installChinese();
}

// The shop's users read Chinese: Qt's standard buttons say 确定, 是, 否 rather than OK, Yes, No.
void Application::installChinese()
{
    auto* qt = new QTranslator(this);
    if (qt->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) && installTranslator(qt)) {
        qtChinese_ = qt;
        return;
    }
    delete qt;
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const foundation::DbError& e) {
        ApplicationEvents1Exception(e.message(), e.sqliteCode());
    } catch (const std::exception& e) {
        ApplicationEvents1Exception(QString::fromUtf8(e.what()));
    } catch (...) {
        ApplicationEvents1Exception(QStringLiteral("unknown error"));
    }
    return false;
}

bool Application::ApplicationEvents1Exception(const QString& message)
{
    const QString text = message.toLower();
    if (!text.contains(QString::fromLatin1(foundation::accountDbFile))) {
        msg().notice(text);
        return false;
    }
    msg().notice(QString::fromUtf8(databaseUnusableText));
    ending_ = true;
    // Leaves every event loop, the modal ones included.
    exit(1);
    return true;
}

bool Application::ApplicationEvents1Exception(const QString& message, int sqliteCode)
{
    const int primary = sqliteCode & 0xff;
    const bool format = primary == 0 || primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
    if (format || !message.toLower().contains(QString::fromLatin1(foundation::accountDbFile)))
        return ApplicationEvents1Exception(message);
    // The data layer's text names the file and says why it could not be opened.
    msg().notice(message + QString::fromUtf8(programEndsText));
    ending_ = true;
    exit(1);
    return true;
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
