#include "ui/messages.h"

#include <QApplication>
#include <QMessageBox>

namespace tarv::ui {

namespace {

BoxMessages boxes;
Messages* installedMessages = nullptr;

QWidget* parentWindow()
{
    return QApplication::activeWindow();
}

// Texts keep the paragraph breaks they were written with ("\r\n\r\n"); a label wants "\n".
QString shown(const QString& text)
{
    QString t = text;
    return t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

void BoxMessages::notice(const QString& text)
{
    QMessageBox box(QMessageBox::Information, QString::fromUtf8(noticeCaption), shown(text), QMessageBox::Ok, parentWindow());
    box.exec();
}

bool BoxMessages::confirm(const QString& text)
{
    QMessageBox box(QMessageBox::Question, QString::fromUtf8(confirmCaption), shown(text),
                    QMessageBox::Yes | QMessageBox::No, parentWindow());
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

Answer BoxMessages::confirm3(const QString& text)
{
    QMessageBox box(QMessageBox::Question, QString::fromUtf8(confirmCaption), shown(text),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parentWindow());
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel;
    }
}

Messages& msg()
{
    return installedMessages ? *installedMessages : boxes;
}

Messages* setMessages(Messages* messages)
{
    Messages* previous = installedMessages;
    installedMessages = messages;
    return previous;
}

} // namespace tarv::ui
