/*
 * Turns a workbook sheet into auxiliary units of existing goods in two transactions, with a list
 * for the user to look through in between. Opening a file checks each row and stages it, good or
 * bad, in qvd_tempspxf2 under the operator's name with a check code; the second panel lists those
 * rows, and the import copies the ones of code '0' into qvd_goodsdw. The staged rows carry the
 * data from one step to the next, while staging_ holds the row counts and tells whether a file has
 * been read. Returning to the first panel drops staging_, so a file must be opened again before
 * going on.
 */
#include "masterdata/spxxgl_importfzdw.h"

#include "foundation/services/goodscodes.h"
#include "foundation/services/lookups.h"
#include "foundation/services/serials.h"
#include "ui/formactions.h"
#include "ui/formkit.h"
#include "ui/grid/grid.h"
#include "ui/import/workbookread.h"
#include "ui/messages.h"

#include <QShowEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

namespace tarv::masterdata {

using foundation::execSql;
using foundation::getScalar;
using foundation::openSelect;

namespace {

const char* const okNote = "可顺利导入";
// The check code is stored as text in ghs_sn. The import takes code '0' alone, so a warning keeps
// a row out just as a refusal does. The list query in btnNextClick spells out '0' and '1' itself
// and has to change along with these.
const char* const codeOk = "0";
const char* const codeWarning = "1";
const char* const codeRefused = "2";

// The prices an auxiliary unit carries, each the goods' own times the factor.
const QStringList priceColumns = {QStringLiteral("g_jj"),   QStringLiteral("g_sj"),   QStringLiteral("g_sj1"),
                                  QStringLiteral("g_sj2"),  QStringLiteral("g_sj3"),  QStringLiteral("g_sj4"),
                                  QStringLiteral("g_sj5"),  QStringLiteral("g_lsj"),  QStringLiteral("g_scjj"),
                                  QStringLiteral("g_cbj"),  QStringLiteral("g_pjjj")};

// The enabled tests tie each key to its panel, so F5 does nothing useful to a list that is not yet
// shown; Escape has no test and works on both panels.
const std::vector<ui::FormAction<TF_Spxxgl_ImportFzdw>> importFzdwActions = {
    {.control = "btnOpen", .keys = {Qt::Key_F2}, .enabled = &TF_Spxxgl_ImportFzdw::onFirstPanel,
     .run = &TF_Spxxgl_ImportFzdw::btnOpenClick},
    {.control = "btnNext", .keys = {Qt::Key_N}, .enabled = &TF_Spxxgl_ImportFzdw::canGoOn,
     .run = &TF_Spxxgl_ImportFzdw::btnNextClick},
    {.control = "btnBack", .keys = {Qt::Key_P}, .enabled = &TF_Spxxgl_ImportFzdw::onCheckList,
     .run = &TF_Spxxgl_ImportFzdw::btnBackClick},
    {.control = "btnImport", .keys = {Qt::Key_F5}, .enabled = &TF_Spxxgl_ImportFzdw::onCheckList,
     .run = &TF_Spxxgl_ImportFzdw::btnImportClick},
    {.control = "btnCancel", .keys = {Qt::Key_Escape}, .run = &TF_Spxxgl_ImportFzdw::btnCancelClick},
};

// The fields are column names of the query in btnNextClick; ts_image is the mark that query
// computes from the check code.
const std::vector<ui::GridColumn> checkListColumns = {
    {.field = "ts_image", .caption = "", .width = 30, .alignment = Qt::AlignCenter},
    {.field = "g_sn", .caption = "商品编号", .width = 100},
    {.field = "g_name", .caption = "商品名称", .width = 160},
    {.field = "dw_name", .caption = "单位", .width = 60},
    {.field = "ts_sl", .caption = "转换系数", .pattern = "0.####", .width = 70, .kind = ui::ColumnKind::Number},
    {.field = "ts_note", .caption = "提示信息", .width = 160},
};

const char* const instructions =
    "1、请按照软件提供的Excel模板整理要导入的数据，第一行是标题，从第二行起每行一个辅助单位："
    "第一列商品编号，第二列商品名称，第三列单位，第四列转换系数，第五列商品条码（可以不填）。\n"
    "2、必须是已经存在的商品才可以导入辅助单位。\n"
    "3、转换系数是一个辅助单位包含多少个主单位，不能为0或1。\n"
    "4、点击“打开文件”选择整理好的Excel文件，再点击“下一步”检查要导入的数据。";

// Empty cells are stored as empty texts, never as NULL, so that comparisons and joins see them.
QString cell(const QStringList& row, int column)
{
    // A row may be shorter than five cells, for instance when the barcode is left out; a missing
    // cell reads as an empty one.
    const QString text = column < row.size() ? row.at(column).trimmed() : QString();
    return text.isNull() ? QStringLiteral("") : text;
}

// The placeholders are positional: three times the barcode for the goods tables, then operator,
// code and barcode for the staged rows. Of two good rows with the same barcode the first is kept
// and the second refused; if the first was refused for another reason, its barcode is still free
// for the second.
bool barcodeTaken(foundation::Db& db, const foundation::Session& s, const QString& barcode)
{
    // A barcode is unique over the goods, their units and their extra barcodes; an earlier row of
    // the same sheet that will be written counts as well.
    return !getScalar(db,
                      QStringLiteral("SELECT 1 WHERE EXISTS (SELECT 1 FROM qvd_goods WHERE g_sptm=?)"
                                     " OR EXISTS (SELECT 1 FROM qvd_goodsdw WHERE g_sptm=?)"
                                     " OR EXISTS (SELECT 1 FROM qvd_goodstm WHERE g_sptm=?)"
                                     " OR EXISTS (SELECT 1 FROM qvd_tempspxf2 WHERE a_name=? AND ghs_sn=? AND g_sptm=?)"),
                      {barcode, barcode, barcode, s.operatorName, QString::fromLatin1(codeOk), barcode})
                .isEmpty();
}

} // namespace

std::optional<double> parseUnitFactor(const QString& text)
{
    // Commas must split the digits into groups of three: "1,234.5" passes and becomes 1234.5
    // below, "12,34" does not. ".5", "5." and "1.5E-3" pass as well.
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(?:(?:[0-9]{1,3}(?:,[0-9]{3})+|[0-9]+)(?:\\.[0-9]*)?|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?$"));
    const QString t = text.trimmed();
    if (!number.match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    const double value = QString(t).remove(u',').toDouble(&ok);
    // The pattern does not limit the size, so a text such as "1e999" gets this far and is turned
    // away here.
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

AuxUnitStaging stageAuxUnitRows(foundation::Db& db, const foundation::Session& s, const platform::SheetTable& sheet)
{
    AuxUnitStaging out;
    // Clearing the old lines and adding the new ones are committed together, after the last row.
    foundation::Transaction t(db);
    foundation::clearTempLines(db, s);
    for (const QStringList& row : sheet.rows) {
        const QString goodsNo = cell(row, 0);
        const QString name = cell(row, 1);
        const QString unit = cell(row, 2);
        const QString factorText = cell(row, 3);
        const QString barcode = cell(row, 4);

        QString note = QString::fromUtf8(okNote);
        QString code = QString::fromLatin1(codeOk);
        const auto fail = [&](const char* text, const char* c) {
            note = QString::fromUtf8(text);
            code = QString::fromLatin1(c);
        };

        // Each failing check replaces the note of the one before: the last problem is shown.
        foundation::RowSet goods =
            openSelect(db, QStringLiteral("SELECT g_name, dw_name FROM qvd_goods WHERE g_sn=? ORDER BY id LIMIT 1"), {goodsNo});
        // An empty number never counts as known, even if a goods without a number exists. The row
        // set stays on the goods found, because the unit check further down reads its dw_name;
        // that read is valid only when known is true.
        const bool known = !goodsNo.isEmpty() && goods.next();
        // This is the one check that gives a warning, and it runs first, so a later refusal can
        // raise the code from '1' to '2' but nothing lowers it again.
        if (!known) fail("商品不存在", codeRefused);
        else if (goods.text(QStringLiteral("g_name")) != name) fail("商品名称和编号不一致", codeWarning);

        const std::optional<double> factor = parseUnitFactor(factorText);
        // An empty cell and a factor of 1 keep this note. A factor of 0 fails here too but ends
        // with the note of the zero-or-negative check two lines on, and a text such as "abc" is
        // caught by the check between them.
        if (factorText.isEmpty() || (factor && (*factor == 0 || *factor == 1))) fail("转换系数不能为0或1", codeRefused);
        if (!factorText.isEmpty() && !factor) fail("转换系数不是有效的数字", codeRefused);
        if (factor && *factor <= 0) fail("转换系数不能为零或负数", codeRefused);
        if (!barcode.isEmpty() && barcodeTaken(db, s, barcode)) fail("商品条码已存在", codeRefused);
        // The goods' own main unit cannot be its auxiliary unit as well. A unit that is already an
        // auxiliary one passes, since the import replaces it.
        if (known && goods.text(QStringLiteral("dw_name")) == unit) fail("单位不能重复", codeRefused);
        if (unit.isEmpty()) fail("单位不能为空", codeRefused);

        if (code != QLatin1String(codeOk)) ++out.problemRows;
        // Rows with problems are stored too, so that the list can show them with their notes. A
        // factor that could not be read is stored as NULL.
        execSql(db,
                QStringLiteral("INSERT INTO qvd_tempspxf2 (g_sn, ts_sl, ts_note, ghs_sn, a_name, dw_name, g_sptm) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {goodsNo, factor ? QVariant(*factor) : QVariant(), note, code, s.operatorName, unit, barcode});
        // This does not depend on the row's check code. The new name is inserted before the next
        // row is looked at, so a unit used by many rows is added once.
        if (!unit.isEmpty() && getScalar(db, QStringLiteral("SELECT 1 FROM qvd_dw WHERE dw_name=? LIMIT 1"), {unit}).isEmpty())
            execSql(db, QStringLiteral("INSERT INTO qvd_dw (dw_sn, dw_name) VALUES (?, ?)"),
                    {foundation::getNextSerial(db, QStringLiteral("qvd_dw"), QStringLiteral("dw_sn")), unit});
    }
    out.sheetRows = static_cast<int>(sheet.rows.size());
    t.commit();
    return out;
}

AuxUnitImport importStagedAuxUnits(foundation::Db& db, const foundation::Session& s)
{
    // Built once, on the first call. The placeholders are unit, barcode and factor, then the
    // factor again for each of the 11 price columns, then the goods number: 15 in all, in the
    // order the loop below fills them. A missing price counts as 0; a price of 2.5 with a factor
    // of 12 gives 30. As the row comes from a SELECT on qvd_goods, a goods that no longer exists
    // inserts nothing.
    static const QString insertUnit = [] {
        QStringList prices;
        for (const QString& c : priceColumns) prices << QStringLiteral("tarv_round(COALESCE(%1, 0) * ?, 6)").arg(c);
        return QStringLiteral("INSERT INTO qvd_goodsdw (g_sn, dw_name, g_sptm, g_zhxs, %1) SELECT g_sn, ?, ?, ?, %2 "
                              "FROM qvd_goods WHERE g_sn=? ORDER BY id LIMIT 1")
            .arg(priceColumns.join(QStringLiteral(", ")), prices.join(QStringLiteral(", ")));
    }();
    AuxUnitImport out;
    foundation::Transaction t(db);
    // Sheet order matters: when two good rows name the same goods and unit, the later one replaces
    // the earlier.
    foundation::RowSet staged = openSelect(
        db, QStringLiteral("SELECT g_sn, dw_name, g_sptm, ts_sl FROM qvd_tempspxf2 WHERE a_name=? AND ghs_sn=? ORDER BY id"),
        {s.operatorName, QString::fromLatin1(codeOk)});
    while (staged.next()) {
        const QString goodsNo = staged.text(QStringLiteral("g_sn"));
        const QString unit = staged.text(QStringLiteral("dw_name"));
        const double factor = staged.number(QStringLiteral("ts_sl"));
        // Removing the unit first is what makes the insert a replacement instead of a second row
        // for the same unit.
        execSql(db, QStringLiteral("DELETE FROM qvd_goodsdw WHERE g_sn=? AND dw_name=?"), {goodsNo, unit});
        // The unit's prices are the goods' prices for that many base units.
        foundation::SqlParams params{unit, staged.text(QStringLiteral("g_sptm")), factor};
        for (qsizetype i = 0; i < priceColumns.size(); ++i) params << factor;
        params << goodsNo;
        // Adds the number of rows inserted, which is 0 for a goods deleted since staging.
        out.written += execSql(db, insertUnit, params);
        if (!out.goods.contains(goodsNo)) out.goods << goodsNo;
    }
    // Done after all rows are in, once for each goods, because one goods may have received several
    // units.
    for (const QString& goodsNo : std::as_const(out.goods)) foundation::updateGoodsAuxUnit(db, goodsNo);
    // Emptied in the same transaction as the write, so once it is committed the same staged rows
    // cannot be imported again.
    foundation::clearTempLines(db, s);
    t.commit();
    return out;
}

// The failed number is simply the rest: with 10 sheet rows and 7 written it reads 3, warnings and
// refusals together.
QString auxUnitSummary(const AuxUnitStaging& staging, const AuxUnitImport& written)
{
    // What was written counts: a goods deleted since the file was read takes no unit.
    return QStringLiteral("导入完毕\r\n\r\n共%1条记录\r\n\r\n成功导入%2条\r\n\r\n失败%3条")
        .arg(staging.sheetRows)
        .arg(written.written)
        .arg(staging.sheetRows - written.written);
}

TF_Spxxgl_ImportFzdw::TF_Spxxgl_ImportFzdw(const shell::FormContext& c)
    : QDialog(c.parent), db_(c.db), s_(c.session), folder_(c.dm.folder()), query_(c.db, QStringLiteral("Q_TempSpxf2"))
{
    setObjectName(QStringLiteral("TF_Spxxgl_ImportFzdw"));
    setWindowTitle(QStringLiteral("商品辅助单位数据导入"));

    pages = new QStackedWidget(this);
    pages->setObjectName(QStringLiteral("pages"));

    auto* first = new QWidget(pages);
    auto* step = new QLabel(QStringLiteral("第一步：准备导入数据"), first);
    QFont bold = step->font();
    bold.setBold(true);
    step->setFont(bold);
    auto* howTo = new QLabel(QString::fromUtf8(instructions), first);
    howTo->setWordWrap(true);
    lblTemplate = new QLabel(QStringLiteral("<a href=\"template\">软件提供的Excel模板</a>"), first);
    lblTemplate->setObjectName(QStringLiteral("lblTemplate"));
    lblTemplate->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    btnOpen = ui::actionButton("btnOpen", "打开文件(F2)", first);
    btnNext = ui::actionButton("btnNext", "下一步(N)", first);
    auto* firstLayout = new QVBoxLayout(first);
    firstLayout->addWidget(step);
    firstLayout->addWidget(howTo);
    firstLayout->addWidget(lblTemplate);
    firstLayout->addStretch();
    firstLayout->addLayout(ui::buttonRow({btnOpen, btnNext}));
    // The order of the two addWidget calls on pages fixes the panel numbers, 0 and 1, that
    // onFirstPanel and onCheckList test.
    pages->addWidget(first);

    auto* second = new QWidget(pages);
    auto* listCaption = new QLabel(QStringLiteral("选择要导入的商品"), second);
    listCaption->setFont(bold);
    cxGrid1 = new ui::Grid(second);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setColumns(checkListColumns);
    cxGrid1->setKeyField(QStringLiteral("id"));
    // Colours the mark alone: green for a good row, orange for a warning, red for any other code.
    // The other columns get an invalid colour.
    cxGrid1->setCellColour([](const ui::GridRow& row, const QString& field) {
        if (field != u"ts_image") return QColor();
        const QString code = row.text(QStringLiteral("ghs_sn"));
        if (code == QLatin1String(codeOk)) return QColor(Qt::darkGreen);
        return code == QLatin1String(codeWarning) ? QColor(0xd0, 0x80, 0x00) : ui::cxStyleRed();
    });
    // The grid keeps this one query as its model; showing and leaving the list opens and closes
    // the query without setting the model again.
    cxGrid1->setModel(&query_);
    cxGrid1->view()->installEventFilter(this);
    btnBack = ui::actionButton("btnBack", "上一步(P)", second);
    btnImport = ui::actionButton("btnImport", "导入(F5)", second);
    auto* secondLayout = new QVBoxLayout(second);
    secondLayout->addWidget(listCaption);
    secondLayout->addWidget(cxGrid1, 1);
    secondLayout->addLayout(ui::buttonRow({btnBack, btnImport}));
    pages->addWidget(second);

    btnCancel = ui::actionButton("btnCancel", "取消(Esc)", this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages, 1);
    layout->addLayout(ui::buttonRow({btnCancel}));
    resize(640, 420);

    // The href is only a placeholder. A QLabel does not open links by itself by default but emits
    // linkActivated, and the real path is put together in openTemplate.
    connect(lblTemplate, &QLabel::linkActivated, this, [this] { openTemplate(); });
    actions_ = new ui::FormActions(*this, importFzdwActions);
}

bool TF_Spxxgl_ImportFzdw::onFirstPanel() const
{
    return pages->currentIndex() == 0;
}

bool TF_Spxxgl_ImportFzdw::onCheckList() const
{
    return pages->currentIndex() == 1;
}

// A sheet without rows also sets staging_, so it can be listed; btnImportClick is where it is
// stopped.
bool TF_Spxxgl_ImportFzdw::canGoOn() const
{
    return onFirstPanel() && staging_.has_value();
}

void TF_Spxxgl_ImportFzdw::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Resetting then would throw away the file already read.
    if (event->spontaneous()) return;
    cxGrid1->applySession(s_);
    showFirstPanel();
}

bool TF_Spxxgl_ImportFzdw::eventFilter(QObject* watched, QEvent* event)
{
    // The list would take N and P for its type-ahead search; here they are the form's keys.
    if (watched == cxGrid1->view() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Shift is left out of the test, so a capital N or P works too, while Ctrl, Alt and Meta
        // combinations go on to the list.
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (plain && (key->key() == Qt::Key_N || key->key() == Qt::Key_P)) {
            QKeyEvent copy(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
            // sendEvent delivers at once, so the copy may live on the stack. Returning true
            // afterwards keeps the original key from the list.
            QCoreApplication::sendEvent(this, &copy);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The state is changed before refresh, since the enabled tests read both staging_ and the current
// panel. The staged rows stay in the table until the next file replaces them.
void TF_Spxxgl_ImportFzdw::showFirstPanel()
{
    // Back on the first panel a file has to be opened again before the list is shown.
    staging_.reset();
    query_.close();
    pages->setCurrentIndex(0);
    actions_->refresh();
    btnOpen->setFocus();
}

void TF_Spxxgl_ImportFzdw::openTemplate()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder_.file(QStringLiteral("模板文件/商品辅助单位模板.xlsx"))));
}

void TF_Spxxgl_ImportFzdw::btnOpenClick()
{
    const QString path = ui::chooseWorkbook(this);
    if (path.isEmpty()) return;
    const std::optional<platform::SheetTable> sheet =
        ui::readFirstSheet(this, path, QStringLiteral("您没有安装Excel或导入文件不是Excel，不能进行导入操作！"));
    // When no file is chosen or it cannot be read, the method leaves before touching staging_, so
    // a file read earlier stays ready for the next step.
    if (!sheet) return;
    staging_ = stageAuxUnitRows(db_, s_, *sheet);
    actions_->refresh();
    btnNext->setFocus();
}

void TF_Spxxgl_ImportFzdw::btnNextClick()
{
    // Joining on the lowest id keeps one line for each staged row even if several goods share a
    // number, and it is the same goods the checks looked at. The left join keeps rows of unknown
    // goods, with an empty name. The name shown is the stored one, not the one in the sheet.
    foundation::openQuery(
        query_,
        QStringLiteral("SELECT t.id, t.ghs_sn, CASE t.ghs_sn WHEN '0' THEN '✔' WHEN '1' THEN '！' ELSE '✘' END AS ts_image, "
                       "t.g_sn, g.g_name, g.gg_name, g.color_name, t.dw_name, t.ts_sl, t.ts_note, t.g_sptm "
                       "FROM qvd_tempspxf2 t LEFT JOIN qvd_goods g ON g.id=(SELECT min(id) FROM qvd_goods WHERE g_sn=t.g_sn) "
                       "WHERE t.a_name=? ORDER BY t.id"),
        {s_.operatorName});
    pages->setCurrentIndex(1);
    actions_->refresh();
    cxGrid1->view()->setFocus();
}

void TF_Spxxgl_ImportFzdw::btnBackClick()
{
    showFirstPanel();
}

void TF_Spxxgl_ImportFzdw::btnImportClick()
{
    // staging_ is emptied once the rows are written, so a repeated call ends here.
    if (!staging_) return;
    if (staging_->sheetRows == 0) {
        ui::msg().notice(QStringLiteral("模板中没有数据，不能进行导入操作！"));
        return;
    }
    const AuxUnitImport written = importStagedAuxUnits(db_, s_);
    // Has to be put together before staging_ is reset, as it needs the sheet's row count.
    const QString summary = auxUnitSummary(*staging_, written);
    staging_.reset();
    query_.close();
    ui::msg().notice(summary);
    accept();
}

void TF_Spxxgl_ImportFzdw::btnCancelClick()
{
    reject();
}

} // namespace tarv::masterdata
