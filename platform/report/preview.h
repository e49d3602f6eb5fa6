#pragma once
// The preview window of a report: pages drawn as they are shown, zoom, paging, print and export.
// Keys: PgUp/PgDn and Home/End page, + and - zoom, Ctrl+P prints, Esc closes.

#include <QDialog>

#include <functional>

class QFileDialog;
class QLabel;
class QScrollArea;
class QPrinter;

namespace tarv::platform::report {

class Report;

// How the dialogs the preview opens (printer, file) are shown; the program runs them its own
// way (tests answer them). Without one they run modally as they are.
using DialogRunner = std::function<int(QDialog&)>;
void setDialogRunner(DialogRunner runner);
int runDialog(QDialog& dialog);

// Where the export's file dialog starts and the file it proposes, and what follows once the file
// is written (the program's folders and its word); without them the dialog starts where Qt starts
// it and nothing follows. `name` is the caption of the window the preview was opened from.
struct ExportHooks {
    std::function<void(QFileDialog& dialog, const QString& name)> propose;
    std::function<void(const QString& file)> done;
};
void setExportHooks(ExportHooks hooks);

class ReportPreview : public QDialog {
    Q_OBJECT
public:
    explicit ReportPreview(Report& report, QWidget* parent = nullptr);

    int currentPage() const { return page_; }
    double zoom() const { return zoom_; }
    void showPage(int page);
    void setZoom(double zoom);
    // The printer dialog, then the pages on the chosen printer.
    void printWithDialog();
    // Asks for a file and writes the report as PDF, PNG, HTML or the lines as .xlsx.
    void exportToFile();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void render();

    Report& report_;
    QString openedFrom_; // the caption of the window that asked for the preview
    int page_ = 0;
    double zoom_ = 1.0;
    QLabel* pageView_;
    QLabel* pageLabel_;
    QScrollArea* scroll_;
};

} // namespace tarv::platform::report
