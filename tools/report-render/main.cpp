// Renders a template with a JSON set of variables and rows, for developers and tests:
//
//     report-render report/cgjh.rpt.json data.json out.pdf      (or .png, .html, .xlsx)
//     report-render report/cgjh.rpt.json data.json preview      (the preview window)
//     report-render report/cgjh.rpt.json data.json print[:name] (the default or the named printer)
//
// data.json: {"variables": {"ghsName": "…"}, "datasets": {"frxDBDataset1": {"columns": ["g_sn", …],
// "rows": [["10001", …], …]}}}. PNG files get the page number in place of %1 ("out-%1.png").
#include "platform/report/report.h"
#include "ui/report.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardItemModel>

#include <cstdio>
#include <memory>
#include <vector>

using namespace tarv::platform::report;

// The last argument picks the output and is tested in the order preview, print, .png, .html,
// .xlsx; any other text is taken as the name of a PDF file. The exit code is 2 for too few
// arguments and 1 when the template does not load, the data file does not open, or a print or
// export reports failure.
int main(int argc, char** argv)
{
    // Settled before QApplication exists, because its constructor loads the platform plugin. Only
    // the preview needs a display; a QT_QPA_PLATFORM already set in the environment is left as it
    // is.
    const bool onScreen = argc > 1 && QByteArray(argv[argc - 1]) == "preview";
    if (!onScreen && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tarv::ui::useReportLayer();
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: report-render template.rpt.json [data.json] out.(pdf|png|html|xlsx)|preview|print[:printer]\n");
        return 2;
    }
    Report report;
    try {
        report.load(args[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    // Owns the models, since the report is handed bare pointers. It is declared outside the block
    // so that they live through the output calls below.
    std::vector<std::unique_ptr<QStandardItemModel>> models;
    // With just a template and an output, args[2] is the output itself, so data is read only from
    // four entries up, the program name included.
    if (args.size() > 3) {
        QFile f(args[2]);
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(args[2]));
            return 1;
        }
        // Text that does not parse gives an empty object: both loops then run zero times and the
        // template is rendered without data.
        const QJsonObject data = QJsonDocument::fromJson(f.readAll()).object();
        const QJsonObject variables = data.value(QLatin1String("variables")).toObject();
        for (auto it = variables.begin(); it != variables.end(); ++it) report.setVariable(it.key(), it.value().toVariant().toString());
        const QJsonObject datasets = data.value(QLatin1String("datasets")).toObject();
        for (auto it = datasets.begin(); it != datasets.end(); ++it) {
            const QJsonObject set = it.value().toObject();
            const QJsonArray columns = set.value(QLatin1String("columns")).toArray();
            const QJsonArray rows = set.value(QLatin1String("rows")).toArray();
            auto model = std::make_unique<QStandardItemModel>(rows.size(), columns.size());
            QStringList headers;
            for (const QJsonValue& c : columns) headers << c.toString();
            model->setHorizontalHeaderLabels(headers);
            for (int r = 0; r < rows.size(); ++r) {
                const QJsonArray row = rows[r].toArray();
                // With 3 columns, a row of 2 values leaves its third cell without an item, and a
                // row of 5 loses its last two.
                for (int c = 0; c < row.size() && c < columns.size(); ++c) {
                    auto* item = new QStandardItem;
                    // Set as a variant rather than as text, so a JSON number stays a number in the
                    // model.
                    item->setData(row[c].toVariant(), Qt::DisplayRole);
                    model->setItem(r, c, item);
                }
            }
            report.setDataset(it.key(), model.get());
            models.push_back(std::move(model));
        }
    }
    const QString out = args.last();
    bool ok = true;
    if (out == QLatin1String("preview")) tarv::ui::previewReport(report);
    else if (out == QLatin1String("print") || out.startsWith(QLatin1String("print:"))) ok = tarv::ui::printReport(report, false, 1, out.mid(6));
    else if (out.endsWith(QLatin1String(".png"))) ok = report.exportPng(out);
    else if (out.endsWith(QLatin1String(".html"))) ok = report.exportHtml(out);
    else if (out.endsWith(QLatin1String(".xlsx"))) {
        // A workbook is filled from one dataset, the one the master data band names.
        const Band* master = report.layout().band(Band::Kind::MasterData);
        report.exportXlsx(master ? master->dataset : QString(), out);
    } else ok = report.exportPdf(out);
    if (!ok) std::fprintf(stderr, "cannot print or write %s\n", qPrintable(out));
    return ok ? 0 : 1;
}
