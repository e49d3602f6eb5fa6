/*
 * Turns the rows of a workbook into new members of one class and discount scheme and books the
 * stored value a member brings as a movement. The wizard collects class, scheme and numbering on a
 * page of its own, then builds a writer from these choices, which takes one row of cells per call.
 * The writer remembers the next numbers, the known names and the movement number between rows. Its
 * counters move on only after a row's inserts went through, so the caller can undo a refused row
 * and the next row uses the same numbers. After a row, its remark can be fetched from the writer.
 */
#include "members/hygl_import.h"

#include "foundation/db/dbo.h"
#include "foundation/posting/members.h"
#include "foundation/services/oplog.h"
#include "foundation/services/pinyin.h"
#include "foundation/services/rounding.h"
#include "foundation/services/serials.h"
#include "members/memberlist.h"
#include "shell/passwords.h"
#include "ui/listkit/combos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

namespace tarv::members {

using foundation::ImportCells;
using foundation::ImportRefusal;

namespace {

// Designated initializers have to stand in the order in which the struct declares its members, so
// a new setting goes where the struct has it. The name field given here is the one whose empty
// cell makes the writer refuse the row.
const ui::ImportWizardKind memberImportKind = {
    .table = "qvd_hyxx",
    .fieldsTitle = "请选择要导入的字段",
    .nameField = "hy_name",
    .rowsTitle = "选择要导入的 会员资料",
    .rowsCountCaption = "选择要导入的 会员资料（共",
    .labelCaption = "会员编号",
    .rowsNote = "",
    .templateFile = "模板文件/会员信息模板.xlsx",
    .untickClearsField = true,
    .unlistedCountFailed = false,
    .codeFields = {"hy_bh", "hy_mobile"},
};

// The message texts in the header are plain char constants, which QStringLiteral cannot take, so
// they are decoded here at run time.
QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

// The number cell, 0 when it is not one.
double numberOr0(const ImportCells& cells, const char* field)
{
    // A points or value cell that cannot be read does not refuse the row. For the stored value a 0
    // also means that no opening movement is booked.
    return foundation::parseImportNumber(cells.text(QString::fromLatin1(field))).value_or(0);
}

} // namespace

// The first form that fits decides: serial number, then separated date, then eight digits. Both
// 43835 and 2020/1/5 end as 2020-01-05, the first as 1899-12-30 plus 43835 days.
std::optional<QString> importDate(const QString& cell)
{
    const QString t = cell.trimmed();
    if (t.isEmpty()) return std::nullopt;
    bool serial = false;
    // Eight digits such as 20200105 parse as a number too, so the length test below leaves them to
    // the compact pattern. The upper bound is the day after 9999-12-31, and rounding down drops a
    // time of day: 43835.75 is still 2020-01-05.
    const double n = t.toDouble(&serial);
    // Day 1 of the spreadsheet's calendar is 1900-01-01, counted as if 1900 had a 29 February.
    if (serial && !t.contains(QLatin1Char('-')) && t.size() != 8 && n >= 1 && n < 2958466)
        return dayText(QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(n))));
    // A time after a blank or a T is accepted and dropped, so "2020-1-5 13:30" gives 2020-01-05.
    // The patterns are static because they are needed for two cells of a row and need compiling
    // once.
    static const QRegularExpression ymd(QStringLiteral("^(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})(?:[ T].*)?$"));
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    QRegularExpressionMatch m = ymd.match(t);
    if (!m.hasMatch()) m = compact.match(t);
    if (!m.hasMatch()) return std::nullopt;
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // The patterns check digits, not the calendar: 2021-02-29 matches but is no day, and the
    // member then gets the default date.
    if (!d.isValid()) return std::nullopt;
    return dayText(d);
}

// Database and session are kept by reference and have to outlive the importer. Nothing is read
// here; a counter of 0 means that its number has not been fetched yet.
MemberImporter::MemberImporter(foundation::Db& db, const foundation::Session& s, MemberImportSetup setup, QHash<QString, int> columns)
    : db_(db), s_(s), setup_(std::move(setup)), columns_(std::move(columns))
{
}

// The row is normalised, checked, inserted, given its opening movement and only then counted. The
// refusals thrown here come before the first insert. The old remark is cleared first, so that a
// refused row does not show the one of the row before.
void MemberImporter::operator()(const QStringList& cells)
{
    note_.clear();
    // The texts take the form registration stores them in, so that one search finds both.
    QStringList stored = cells;
    // A field without a column gives -1 and a short row may end before the column, so both are
    // passed over. The change is made in a copy; password, numbers, dates and sex are left as the
    // sheet has them.
    for (const char* field : {"hy_bh", "hy_name", "hy_tele", "hy_mobile", "hy_email", "hy_zjlx", "hy_zjhm", "hy_dwzy", "hy_address"})
        if (const qsizetype at = columns_.value(QString::fromLatin1(field), -1); at >= 0 && at < stored.size())
            stored[at] = foundation::memberFieldText(stored[at]);
    const ImportCells c(stored, columns_, captions_);
    const QString name = c.text(QStringLiteral("hy_name"));
    if (name.isEmpty()) throw ImportRefusal(u8(importNoNameText));

    // The last remark that applies is the one shown.
    const std::optional<QString> birthday = importDate(c.raw(QStringLiteral("hy_sr")));
    const std::optional<QString> joined = importDate(c.raw(QStringLiteral("hy_jrrq")));
    const QString sex = c.text(QStringLiteral("hy_sex"));
    QString note;
    // importDate gives nothing for an unreadable cell as well as for an empty one, so both lead to
    // this remark and to the default date further down.
    if (!birthday) note = QStringLiteral("生日为空，将使用默认日期!");
    if (!joined) note = QStringLiteral("加入日期为空，将使用默认日期!");
    if (sex.isEmpty()) note = QStringLiteral("性别为空，将使用默认性别!");

    // Numbers are counted on in memory: a search of the whole table per row would make a large
    // import slow. A refused row gives its numbers back.
    if (nextSerial_ == 0) nextSerial_ = foundation::getNextSerial(db_, QStringLiteral("qvd_hyxx"), QStringLiteral("hy_sn")).toLongLong();
    if (setup_.autoNumber && nextCard_ == 0)
        nextCard_ = foundation::getNextMemberCardNo(db_, QStringLiteral("qvd_hyxx"), QStringLiteral("hy_bh")).toLongLong();
    // With automatic numbers a card column in the sheet is ignored and the table is not asked.
    // Numbers from the sheet are looked up row by row, which also finds a card that an earlier row
    // of the same import has written.
    const QString card = setup_.autoNumber ? QString::number(nextCard_) : c.text(QStringLiteral("hy_bh"));
    if (!setup_.autoNumber &&
        !foundation::getScalar(db_, QStringLiteral("SELECT 1 FROM qvd_hyxx WHERE hy_bh=? LIMIT 1"), {card}).isEmpty())
        throw ImportRefusal(u8(importCardTakenText));
    if (setup_.uniqueNames && !names_) {
        names_.emplace();
        foundation::RowSet rs = foundation::openSelect(db_, QStringLiteral("SELECT hy_name FROM qvd_hyxx"));
        while (rs.next()) names_->insert(rs.text(QStringLiteral("hy_name")).toCaseFolded());
    }
    // Both sides are case-folded, so "anna" is refused when "ANNA" exists. Names written by this
    // import are added to the set at the end, which catches repeats within the sheet.
    if (setup_.uniqueNames && names_->contains(name.toCaseFolded())) throw ImportRefusal(u8(importMemberNameTakenText));

    const QDate today = s_.clock.date();
    const double points = numberOr0(c, "hy_jf");
    // Rounded once before it is stored, tested and booked, so that the balance on the member and
    // the amount of the movement are the same figure.
    const double storedValue = foundation::roundTo(numberOr0(c, "hy_zhje"), 6);
    // The values bind by position, so a column added to the list needs its value at the same
    // place. The points fill both hy_jf and hy_zjf. A missing birthday becomes the day 360 months
    // back, so 2024-05-10 gives 1994-05-10; a missing join date becomes today. An empty sex cell
    // is stored as 男, other text than 男 as 女.
    foundation::execSql(
        db_,
        QStringLiteral("INSERT INTO qvd_hyxx (hy_sn, hy_bh, hy_name, hy_jm, hl_sn, hh_sn, hy_mm, hy_jf, hy_zjf, hy_zhje, hy_zje, hy_status, hy_sj,"
                       " hy_qx, hy_dqrq, hy_sr, hy_jrrq, hy_fsn, hy_sex, hy_tele, hy_mobile, hy_email, hy_zjlx, hy_zjhm, hy_dwzy, hy_address,"
                       " hy_qtxx, hy_note, hy_ye, hy_cs, hy_cg, hy_syje, hy_xjsyje)"
                       " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 1, 0, '2100-12-31', ?, ?, '', ?, ?, ?, ?, ?, ?, ?, ?, '', '', 0, 0, 0, 0, 0)"),
        {QString::number(nextSerial_), card, name, foundation::getPinyinInitialsAnsi(name), setup_.classNo, setup_.schemeNo,
         shell::storedPassword(c.text(QStringLiteral("hy_mm"))), points, points, storedValue, numberOr0(c, "hy_zje"),
         birthday.value_or(dayText(today.addMonths(-360))), joined.value_or(dayText(today)),
         sex.isEmpty() || sex == QStringLiteral("男") ? QStringLiteral("男") : QStringLiteral("女"), c.text(QStringLiteral("hy_tele")),
         c.text(QStringLiteral("hy_mobile")), c.text(QStringLiteral("hy_email")), c.text(QStringLiteral("hy_zjlx")),
         c.text(QStringLiteral("hy_zjhm")), c.text(QStringLiteral("hy_dwzy")), c.text(QStringLiteral("hy_address"))});
    // Any value but zero is booked, a negative one too.
    if (storedValue != 0) bookOpeningValue(QString::number(nextSerial_), storedValue);
    // Reached only when both inserts went through; moving on earlier would leave gaps in the
    // numbers after a refused row.
    ++nextSerial_;
    if (setup_.autoNumber) ++nextCard_;
    if (names_) names_->insert(name.toCaseFolded());
    note_ = note;
}

// The value a member brings along is a movement of its own, so that a card's movements add up to
// its balance. It was paid in elsewhere: no tender and no cash row. One number serves the whole
// import, as the day's numbers would not last for a large one.
void MemberImporter::bookOpeningValue(const QString& memberNo, double value)
{
    // An import in which no member brings a value takes no number at all. As the movements share
    // gl_djh, hy_sn is what tells them apart.
    if (openingNumber_.isEmpty())
        openingNumber_ = foundation::takeNextDocNo(db_, QStringLiteral("qvd_hyxf"), QStringLiteral("gl_djh"), QStringLiteral("XF"),
                                                   s_.clock.today());
    foundation::execSql(db_,
                        QStringLiteral("INSERT INTO qvd_hyxf (gl_djh, hy_sn, xf_rq, xf_je, xf_yhje, xf_djq, xf_czk, xf_xj, xf_xyk, xf_wxje,"
                                       " xf_zfbje, xf_zlje, a_name, xf_note, xf_zt, xf_zsrq, hs_zsfs, hs_myje, hs_zsje)"
                                       " VALUES (?, ?, ?, ?, 0, 0, 0, 0, 0, 0, 0, 0, ?, ?, ?, '', 0, 0, 0)"),
                        {openingNumber_, memberNo, s_.clock.now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), value,
                         s_.operatorName, u8(importedValueNote), u8(importedValueKind)});
}

// ---------------------------------------------------------------- the wizard

TF_Hygl_Import::TF_Hygl_Import(const shell::FormContext& c)
    : ui::ImportWizard(c.db, c.session, c.dm.folder(), memberImportKind, c.parent)
{
    setObjectName(QStringLiteral("TF_Hygl_Import"));
    setWindowTitle(QStringLiteral("导入会员信息"));
    // The class, scheme and numbering are read from these controls when the writer is built, so a
    // change made after going back to this page still counts for the next run.
    auto* page = new QWidget(pnlSteps);
    auto* box = new QGroupBox(QStringLiteral("请选择会员等级及优惠方式"), page);
    comHyfl = new QComboBox(box);
    comHyfl->setObjectName(QStringLiteral("comHyfl"));
    comHyyh = new QComboBox(box);
    comHyyh->setObjectName(QStringLiteral("comHyyh"));
    chkAutoNo = new QCheckBox(QStringLiteral("自动编号"), box);
    chkAutoNo->setObjectName(QStringLiteral("chkAutoNo"));
    chkUniqueName = new QCheckBox(QStringLiteral("会员名称不允许重复"), box);
    chkUniqueName->setObjectName(QStringLiteral("chkUniqueName"));
    auto* form = new QFormLayout(box);
    form->addRow(QStringLiteral("会员等级："), comHyfl);
    form->addRow(QStringLiteral("优惠方式："), comHyyh);
    form->addRow(chkAutoNo);
    form->addRow(chkUniqueName);
    (new QVBoxLayout(page))->addWidget(box);
    addLeadingPage(page);
    resize(720, 520);
}

void TF_Hygl_Import::showEvent(QShowEvent* event)
{
    // A spontaneous show event comes from the window system, for instance when a minimised window
    // returns; resetting then would throw away the user's choices.
    if (!event->spontaneous()) FormActivate();
    ui::ImportWizard::showEvent(event);
}

void TF_Hygl_Import::FormActivate()
{
    showPage(0);
    startFieldStep();
    ui::fillCodeCombo(*comHyfl, db_, QStringLiteral("qvd_hyfl"), QStringLiteral("hl_name"), QStringLiteral("hl_sn"), QStringLiteral("id"), {});
    ui::fillCodeCombo(*comHyyh, db_, QStringLiteral("qvd_hyyh"), QStringLiteral("hh_name"), QStringLiteral("hh_sn"), QStringLiteral("id"), {});
    // An empty list leaves the index at -1, and leadingNextAllowed then holds the wizard on this
    // page.
    comHyfl->setCurrentIndex(comHyfl->count() > 0 ? 0 : -1);
    comHyyh->setCurrentIndex(comHyyh->count() > 0 ? 0 : -1);
    chkAutoNo->setChecked(true);
    chkAll->setChecked(true);
    btnNext->setFocus();
}

void TF_Hygl_Import::leadingNext(int)
{
    startFieldStep();
    showPage(fieldPage());
    btnOpen->setFocus();
}

bool TF_Hygl_Import::leadingNextAllowed(int) const
{
    // Both codes are written into each imported member, so neither choice may be missing.
    return comHyfl->currentIndex() >= 0 && comHyyh->currentIndex() >= 0;
}

void TF_Hygl_Import::rowsStarting()
{
    // Fetched with the same function the importer uses, so that the labels start from the same
    // number.
    labelNumber_ = chkAutoNo->isChecked() ? foundation::getNextMemberCardNo(db_, QStringLiteral("qvd_hyxx"), QStringLiteral("hy_bh")).toLongLong() : 0;
}

QString TF_Hygl_Import::rowLabel(const ImportCells& cells, int listRow)
{
    // A forecast: with 100005 as the start, list row 2 shows 100007. The importer counts written
    // rows, so a refused row before it lowers the number really given.
    const QString card = chkAutoNo->isChecked() ? QString::number(labelNumber_ + listRow) : cells.text(QStringLiteral("hy_bh"));
    return QLatin1Char('[') + card + QLatin1Char(']') + cells.text(QStringLiteral("hy_name")).left(100);
}

foundation::ImportRowWriter TF_Hygl_Import::rowWriter(const QHash<QString, int>& columns)
{
    // A new importer for each call starts with fresh counters and names. It is shared between the
    // returned writer and the form, because rowNote reads the remark from the object that wrote
    // the row.
    importer_ = std::make_shared<MemberImporter>(
        db_, s_, MemberImportSetup{ui::chosenComboCode(*comHyfl), ui::chosenComboCode(*comHyyh), chkAutoNo->isChecked(), chkUniqueName->isChecked()},
        columns);
    return [importer = importer_](const QStringList& cells) { (*importer)(cells); };
}

// The list shows the new members once the summary was read.
void TF_Hygl_Import::importFinished()
{
    accept();
}

QString TF_Hygl_Import::rowNote() const
{
    // Until a writer has been built there is no importer to ask.
    return importer_ ? importer_->note() : QString();
}

} // namespace tarv::members
