#include "ui/messages.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QGridLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpacerItem>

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

// The window manager writes the caption in its own, often bold, title font between its icon and
// its buttons; a box only as wide as a short text shows "系…示". Called last: the box lays itself
// out anew when its details are set.
void makeRoomForCaption(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int room = metrics.horizontalAdvance(box.windowTitle()) + 8 * metrics.height();
    grid->addItem(new QSpacerItem(room, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace

void BoxMessages::notice(const QString& text)
{
    QMessageBox box(QMessageBox::Information, QString::fromUtf8(noticeCaption), shown(text), QMessageBox::Ok, parentWindow());
    makeRoomForCaption(box);
    box.exec();
}

void BoxMessages::failure(const QString& text, const QString& detail)
{
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(noticeCaption), shown(text), QMessageBox::Ok, parentWindow());
    box.setDetailedText(detail);
    makeRoomForCaption(box);
    box.exec();
}

bool BoxMessages::confirm(const QString& text)
{
    QMessageBox box(QMessageBox::Question, QString::fromUtf8(confirmCaption), shown(text),
                    QMessageBox::Yes | QMessageBox::No, parentWindow());
    box.setDefaultButton(QMessageBox::Yes);
    makeRoomForCaption(box);
    return box.exec() == QMessageBox::Yes;
}

Answer BoxMessages::confirm3(const QString& text)
{
    QMessageBox box(QMessageBox::Question, QString::fromUtf8(confirmCaption), shown(text),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parentWindow());
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    makeRoomForCaption(box);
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

void refuseAt(QWidget& field, const QString& text)
{
    msg().notice(text);
    focusRefused(field);
}

void focusRefused(QWidget& field)
{
    field.setFocus(Qt::OtherFocusReason);
    if (auto* line = qobject_cast<QLineEdit*>(&field)) line->selectAll();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(&field)) spin->selectAll();
}

Messages* setMessages(Messages* messages)
{
    Messages* previous = installedMessages;
    installedMessages = messages;
    return previous;
}

} // namespace tarv::ui
