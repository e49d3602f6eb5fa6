#pragma once
// One report: a template, its variables (plain text) and its datasets (any model), paginated
// from the band heights and drawn page by page on demand, so the first page of a long document
// shows at once. Outputs: pages for a preview, a printer, PDF, PNG, HTML, and a dataset as .xlsx.
//
//     Report r;
//     r.load(folder.file("report/cgjh.rpt.json"));
//     r.setVariable("ghsName", supplierName);            // printed as given, quotes and all
//     r.setDataset("frxDBDataset1", &Q_GoodsPrin);
//     r.exportPdf(path);                                   // or previewReport(r) in ui/report.h

#include "platform/report/template.h"

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

#include <memory>
#include <vector>

class QAbstractItemModel;
class QPainter;
class QPagedPaintDevice;
class QPrinter;

namespace tarv::platform::report {

// The display patterns of the program's amounts and quantities; installed at start. Without
// one, a number prints with up to 15 significant digits whatever its pattern.
using NumberFormatter = QString (*)(double value, const QString& pattern);
void setNumberFormatter(NumberFormatter formatter);
QString formatNumber(double value, const QString& pattern);

// A font size in points as pixels of a device with that many dots per millimetre.
double pointsToPixels(double points, double dotsPerMm);

class Report {
public:
    Report();
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // The template of the file; a missing file gives an empty report, not an error.
    void load(const QString& path);
    void setTemplate(Template t);
    const Template& layout() const { return template_; }
    QString path() const { return path_; }
    // The last load named a file that is not there, and no template was set since.
    bool templateMissing() const { return templateMissing_; }
    // Where pictures of the template are found; the folder of the template's folder by default.
    void setBaseFolder(const QString& folder) { baseFolder_ = folder; }

    void setVariable(const QString& name, const QString& value);
    QString variable(const QString& name) const { return variables_.value(name); }
    bool hasVariable(const QString& name) const { return variables_.contains(name); }
    QStringList variableNames() const { return variables_.keys(); }
    void clearVariables();

    // Not owned: it must stay until the report is printed. Its columns go by their header names.
    void setDataset(const QString& name, const QAbstractItemModel* model);
    void clearDatasets();

    // Objects of a positioned template (a waybill) are moved by the printer's offset, in mm.
    void setOffset(double x, double y);

    int pageCount();
    // Page size in mm as printed (landscape turned).
    QSizeF pageSize(); // a roll's length is known once it is laid out
    // Draws page `index` with its top left at the painter's origin; `dotsPerMm` scales it.
    void renderPage(int index, QPainter& painter, double dotsPerMm);
    QImage pageImage(int index, double dotsPerInch = 96);

    // Every page; false when the file cannot be written.
    bool exportPdf(const QString& path);
    // One file per page: "%1" in the name becomes the page number.
    bool exportPng(const QString& pathPattern, double dotsPerInch = 150);
    bool exportHtml(const QString& path);
    // The rows of the dataset, only the fields the template prints, under the column header texts
    // standing over them (else the field names); std::runtime_error when the file cannot be written.
    void exportXlsx(const QString& dataset, const QString& path);
    // Every page, `copies` times, on the printer as it stands (no dialog); false when nothing
    // could be drawn on it (a PDF printer without a file, a printer that refuses the job).
    bool print(QPrinter& printer, int copies = 1);

    // What the renderer works from; tests read it.
    struct Placed {
        const Band* band = nullptr;
        int row = -1;      // dataset row of a data band
        int column = 0;    // label column
        double y = 0;      // mm from the top margin
    };
    const std::vector<Placed>& placedBands(int page);

    // A text as the renderer fits it, in pixels of a device with the dots per millimetre asked
    // for: the room inside its frame, the font size it was drawn in and its lines.
    struct DrawnText {
        const Object* object = nullptr;
        QString text;
        QRectF room;
        bool number = false; // printed under a number pattern
        int pixelSize = 0;
        QStringList lines;
        QSizeF size; // of the lines, as measured
    };
    std::vector<DrawnText> drawnTexts(int page, double dotsPerMm);

private:
    struct Dataset {
        QPointer<const QAbstractItemModel> model;
        QHash<QString, int> columns;
    };
    void paginate();
    QString expand(const QString& text, const QString& pattern, int page, int row, const Band& band) const;
    int rowOutsideBand(const QString& dataset, int page, int row) const;
    QString fieldValue(const QString& dataset, const QString& field, int row, const QString& pattern) const;
    QString aggregate(const QString& call, int page, int row, const Band& band, const QString& pattern) const;
    int rowCount(const QString& dataset) const;
    const QString& masterDataset() const;
    // Without a painter nothing is drawn; texts are fitted and handed to `drawn` when given.
    void drawObject(QPainter* p, const Object& o, double left, double top, int page, int row, const Band& band, double dotsPerMm,
                    std::vector<DrawnText>* drawn);
    void layOutPage(int index, QPainter* painter, double dotsPerMm, std::vector<DrawnText>* drawn);
    bool exportPages(QPagedPaintDevice& device, double dotsPerMm);

    Template template_;
    QString path_;
    bool templateMissing_ = false;
    QString baseFolder_;
    QHash<QString, QString> variables_;
    QHash<QString, Dataset> datasets_;
    double offsetX_ = 0, offsetY_ = 0;
    bool paginated_ = false;
    double rollLength_ = 0; // mm printed on a roll, margins included
    std::vector<std::vector<Placed>> pages_;
    std::vector<std::pair<int, int>> pageRows_; // first row and row count of the master band per page
};

} // namespace tarv::platform::report
