/*
 * Lets the user pick a workbook and loads its first sheet while a progress dialog stays
 * responsive. The callback given to readSheet moves the bar and returns false once the user has
 * cancelled. Cancel and failure both end in nullopt, but only a failure shows a message.
 */
#include "ui/import/workbookread.h"

#include "ui/messages.h"
#include "ui/modal.h"

#include <QApplication>
#include <QFileDialog>
#include <QProgressDialog>

namespace tarv::ui {

QString chooseWorkbook(QWidget* parent)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("importFileDialog"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("(*.xlsx)"), QStringLiteral("(*.xls)")});
    if (execModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

std::optional<platform::SheetTable> readFirstSheet(QWidget* parent, const QString& path, const QString& failureText)
{
    QProgressDialog progress(QStringLiteral("正在读取Excel文件……"), QStringLiteral("取消"), 0, 1000, parent);
    progress.setObjectName(QStringLiteral("readProgress"));
    progress.setWindowTitle(QString::fromUtf8(noticeCaption));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(400);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    const auto report = [&progress](qint64 done, qint64 total) {
        // In thousandths: 250 of 2000 gives 125. The cap of 999 keeps the bar below its maximum of
        // 1000 even when done equals total, and an unknown total of 0 never reaches the division.
        if (total > 0) progress.setValue(int(std::min<qint64>(999, done * 1000 / total)));
        // Without this the click on the cancel button would not be handled during the read.
        QApplication::processEvents();
        return !progress.wasCanceled();
    };
    try {
        platform::ExcelConnection connection;
        connection.connectExcel(path);
        const QStringList names = connection.sheetNames();
        if (names.isEmpty()) throw platform::SheetError(QStringLiteral("文件中没有工作表"));
        platform::SheetTable table = connection.readSheet(names.constFirst(), report);
        connection.disconnectExcel(path);
        return table;
    } catch (const platform::SheetCancelled&) {
        return std::nullopt;
    } catch (const platform::SheetError& e) {
        // The window-modal progress dialog goes first, so that it does not stand beside the
        // message.
        progress.close();
        msg().notice(failureText.isEmpty() ? e.message() : failureText + QStringLiteral("\r\n\r\n") + e.message());
        return std::nullopt;
    }
}

} // namespace tarv::ui
