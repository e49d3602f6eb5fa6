#include "ui/application.h"

#include "foundation/db/datamodule.h"
#include "ui/messages.h"

namespace tarv::ui {

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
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

} // namespace tarv::ui
