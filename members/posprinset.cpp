/*
 * Loads, shows and saves the receipt printing settings. A ReceiptSettings value carries them
 * between the table and the dialog: FormActivate reads it and fills the controls, and btnSaveClick
 * collects the controls into a fresh one and writes it. Several controls are hidden but still take
 * part in both directions, because a save replaces the stored row as a whole. Combo boxes are
 * stored by position, so their entries must be in place before a stored position is chosen.
 */
#include "members/posprinset.h"

#include "foundation/db/dbo.h"
#include "foundation/db/record.h"
#include "ui/formactions.h"
#include "ui/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QSpinBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarv::members {

using namespace foundation;

// Returns the defaults with `found` false when the table is empty, which lets the caller tell
// "nothing stored" from a row full of zeros.
ReceiptSettings loadReceiptSettings(Db& db)
{
    // Should there be several rows, the one with the lowest id counts, so repeated reads agree.
    const Record row = readRecord(db, QStringLiteral("SELECT * FROM qvd_posprint ORDER BY id LIMIT 1"));
    ReceiptSettings r;
    if (row.isEmpty()) return r;
    r.found = true;
    // Any value other than 0 counts as on.
    const auto bit = [&](const char* c) { return row.integer(QLatin1String(c)) != 0; };
    r.zjdy = bit("pp_zjdy");
    r.dkqx = bit("pp_dkqx");
    r.zdqz = bit("pp_zdqz");
    r.xfjf = bit("pp_xfjf");
    r.fkfs = bit("pp_fkfs");
    r.jedx = bit("pp_jedx");
    r.bzxx = bit("pp_bzxx");
    r.dyfs = int(row.integer(QStringLiteral("pp_dyfs")));
    r.dyj = int(row.integer(QStringLiteral("pp_dyj")));
    r.kd = int(row.integer(QStringLiteral("pp_kd")));
    r.bt1 = row.text(QStringLiteral("pp_bt1"));
    r.bt2 = row.text(QStringLiteral("pp_bt2"));
    r.jz1 = row.text(QStringLiteral("pp_jz1"));
    r.jz2 = row.text(QStringLiteral("pp_jz2"));
    r.khs = row.text(QStringLiteral("pp_khs"));
    r.fs = row.text(QStringLiteral("pp_fs"));
    return r;
}

void saveReceiptSettings(Db& db, const ReceiptSettings& r)
{
    const QString khs = r.khs.trimmed().isEmpty() ? QStringLiteral("5") : r.khs.trimmed();
    // The commit comes after both statements, so the loss of the old row and the arrival of the
    // new one take effect together.
    Transaction t(db);
    execSql(db, QStringLiteral("DELETE FROM qvd_posprint"));
    // The values go in by position and must follow the column list, which differs from the order
    // of the struct: the six texts come before dyfs, dyj and kd. The flags are stored as 0 or 1.
    execSql(db,
            QStringLiteral("INSERT INTO qvd_posprint (pp_zjdy, pp_dkqx, pp_zdqz, pp_xfjf, pp_fkfs, pp_jedx, pp_bzxx, pp_bt1, pp_bt2, pp_jz1, "
                           "pp_jz2, pp_khs, pp_fs, pp_dyfs, pp_dyj, pp_kd) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {int(r.zjdy), int(r.dkqx), int(r.zdqz), int(r.xfjf), int(r.fkfs), int(r.jedx), int(r.bzxx), r.bt1.trimmed(), r.bt2.trimmed(),
             r.jz1.trimmed(), r.jz2.trimmed(), khs, r.fs.trimmed(), r.dyfs, r.dyj, r.kd});
    t.commit();
}

namespace {

// Each control name must equal the object name given to the button in the constructor.
const std::vector<ui::FormAction<TF_PosPrinSet>> posPrinActions = {
    {.control = "btnSave", .keys = {Qt::Key_F5}, .run = &TF_PosPrinSet::btnSaveClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_PosPrinSet::btnExitClick},
};

QCheckBox* check(QWidget* parent, const char* name, const char* caption)
{
    return ui::named(new QCheckBox(QString::fromUtf8(caption), parent), name);
}

// A stored position outside the box selects nothing rather than another entry.
void choose(QComboBox* box, int position)
{
    // With the two widths of comKd, 0 and 1 are chosen as they are, while 2 or -1 gives -1, an
    // empty selection. A save without a new choice then stores -1.
    box->setCurrentIndex(position >= 0 && position < box->count() ? position : -1);
}

} // namespace

TF_PosPrinSet::TF_PosPrinSet(const shell::FormContext& c) : ui::FormDialog(c.parent), db_(c.db), s_(c.session)
{
    setObjectName(QStringLiteral("TF_PosPrinSet"));
    setWindowTitle(QStringLiteral("打印设置"));
    pp_zjdy = check(this, "pp_zjdy", "结账后打印销售单");
    pp_bzxx = check(this, "pp_bzxx", "小票打印之前先预览");
    comKd = ui::named(new QComboBox(this), "comKd");
    comKd->addItems({QStringLiteral("58mm"), QStringLiteral("80mm")});
    auto* titles = new QGroupBox(QStringLiteral("POS小票标题、脚注设置"), this);
    pp_bt1 = ui::lineBox(titles, "pp_bt1", 64);
    pp_bt2 = ui::lineBox(titles, "pp_bt2", 64);
    pp_jz1 = ui::lineBox(titles, "pp_jz1", 64);
    pp_jz2 = ui::lineBox(titles, "pp_jz2", 64);
    pp_fs = ui::named(new QSpinBox(titles), "pp_fs");
    pp_fs->setRange(0, 9);
    auto* titleForm = new QFormLayout(titles);
    titleForm->addRow(QStringLiteral("销售单标题1："), pp_bt1);
    titleForm->addRow(QStringLiteral("销售单标题2："), pp_bt2);
    titleForm->addRow(QStringLiteral("销售单脚注1："), pp_jz1);
    titleForm->addRow(QStringLiteral("销售单脚注2："), pp_jz2);
    titleForm->addRow(QStringLiteral("默认打印小票份数："), pp_fs);

    comDyfs = ui::named(new QComboBox(this), "comDyfs");
    comDyfs->addItems({QStringLiteral("普通打印机"), QStringLiteral("POS打印机")});
    comDyj = ui::named(new QComboBox(this), "comDyj");
    pp_khs = ui::lineBox(this, "pp_khs", 2);
    pp_zdqz = check(this, "pp_zdqz", "POS小票打印完毕后自动切纸");
    pp_dkqx = check(this, "pp_dkqx", "自动打开钱箱");
    contentGroup = new QGroupBox(QStringLiteral("POS小票打印内容设置"), this);
    pp_xfjf = check(contentGroup, "pp_xfjf", "打印会员消费、积分信息");
    pp_fkfs = check(contentGroup, "pp_fkfs", "打印付款方式信息");
    pp_jedx = check(contentGroup, "pp_jedx", "打印消费金额大写");
    // These controls are in no layout and stay out of sight; hiding contentGroup hides the three
    // boxes inside it too. They must still exist, since loading fills them and saving reads them
    // back. Without them a save would lose their stored values.
    for (QWidget* w : std::initializer_list<QWidget*>{comDyfs, comDyj, pp_khs, pp_zdqz, pp_dkqx, contentGroup}) w->hide();

    btnSave = ui::actionButton("btnSave", "保存(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);
    auto* form = new QFormLayout;
    form->addRow(pp_zjdy);
    form->addRow(QStringLiteral("纸张宽度："), comKd);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(titles);
    layout->addWidget(pp_bzxx);
    layout->addLayout(ui::buttonRow({btnSave, btnExit}));
    actions_ = new ui::FormActions(*this, posPrinActions);
    actions_->setEnterMovesOn(true);
}

// Puts the combo boxes on a starting entry first and then lays the stored row over it. Without a
// row the check boxes and texts are left as they are.
void TF_PosPrinSet::FormActivate()
{
    comDyfs->setCurrentIndex(0);
    comKd->setCurrentIndex(0);
    comDyj->clear();
    // The printer is stored as a position in this list, so the list is filled before choose()
    // looks up the stored one. With no printers the box is empty and its position is -1.
    comDyj->addItems(QPrinterInfo::availablePrinterNames());
    const ReceiptSettings r = loadReceiptSettings(db_);
    // Opened from "hygl", the box can't be changed by the user, but it still shows the stored
    // value and a save writes it back.
    pp_zjdy->setEnabled(s_.formCaller != QLatin1String("hygl"));
    if (r.found) {
        const std::pair<QCheckBox*, bool> checks[] = {{pp_zjdy, r.zjdy}, {pp_dkqx, r.dkqx}, {pp_zdqz, r.zdqz}, {pp_xfjf, r.xfjf},
                                                      {pp_fkfs, r.fkfs}, {pp_jedx, r.jedx}, {pp_bzxx, r.bzxx}};
        for (const auto& [box, on] : checks) box->setChecked(on);
        choose(comDyfs, r.dyfs);
        choose(comDyj, r.dyj);
        choose(comKd, r.kd);
        pp_bt1->setText(r.bt1);
        pp_bt2->setText(r.bt2);
        pp_jz1->setText(r.jz1);
        pp_jz2->setText(r.jz2);
        pp_khs->setText(r.khs);
        // The count is stored as text. Empty or non-numeric text gives 0, and the spin box limits
        // the rest to its range: "3" shows 3, "12" shows 9.
        pp_fs->setValue(r.fs.trimmed().toInt());
    }
    pp_bt1->setFocus();
}

// Every field of the struct except `found` has to be set here: one left out would be stored as its
// default and overwrite the earlier value. Trimming is left to saveReceiptSettings.
void TF_PosPrinSet::btnSaveClick()
{
    ReceiptSettings r;
    r.zjdy = pp_zjdy->isChecked();
    r.dkqx = pp_dkqx->isChecked();
    r.zdqz = pp_zdqz->isChecked();
    r.xfjf = pp_xfjf->isChecked();
    r.fkfs = pp_fkfs->isChecked();
    r.jedx = pp_jedx->isChecked();
    r.bzxx = pp_bzxx->isChecked();
    r.dyfs = comDyfs->currentIndex();
    r.dyj = comDyj->currentIndex();
    r.kd = comKd->currentIndex();
    r.bt1 = pp_bt1->text();
    r.bt2 = pp_bt2->text();
    r.jz1 = pp_jz1->text();
    r.jz2 = pp_jz2->text();
    r.khs = pp_khs->text();
    r.fs = QString::number(pp_fs->value());
    saveReceiptSettings(db_, r);
    ui::msg().notice(QStringLiteral("保存成功！"));
    accept();
}

void TF_PosPrinSet::btnExitClick()
{
    reject();
}

} // namespace tarv::members
