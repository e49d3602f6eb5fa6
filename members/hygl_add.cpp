/*
 * Builds and runs the dialogs that register a member, edit a member, and add or edit a member
 * class. MemberDialog creates the widgets, collects them into a MemberInput and moves the class
 * along with the points, while its two derived dialogs differ in how they load, save and handle
 * the photo. During loading filling_ is set, so that values written by code do not trigger the
 * class lookup. Registration writes the member first and stores the photo afterwards, because the
 * file name needs the new member number. The class dialogs follow the same pattern with saveClass,
 * where classId_ tells adding from editing.
 */
#include "members/hygl_add.h"

#include "foundation/db/dbo.h"
#include "foundation/db/record.h"
#include "masterdata/spxxgl_pic.h"
#include "members/hyxf.h"
#include "members/memberlist.h"
#include "members/sms_send.h"
#include "ui/currencyedit.h"
#include "ui/dateedit.h"
#include "ui/formactions.h"
#include "ui/formats.h"
#include "ui/listkit/combos.h"
#include "ui/messages.h"
#include "ui/modal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarv::members {

using namespace foundation;

namespace {

// The save entry leads through btnSaveClick to the derived dialog's save, so registering and
// editing share this table.
const std::vector<ui::FormAction<MemberDialog>> memberActions = {
    {.control = "btnSave", .keys = {Qt::Key_F5}, .run = &MemberDialog::btnSaveClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &MemberDialog::btnExitClick},
};

QLineEdit* line(QWidget* parent, const char* name, int maxLength, QLineEdit::EchoMode echo = QLineEdit::Normal)
{
    auto* e = ui::named(new QLineEdit(parent), name);
    e->setMaxLength(maxLength);
    e->setEchoMode(echo);
    return e;
}

ui::DateEdit* date(QWidget* parent, const char* name)
{
    auto* d = ui::named(new ui::DateEdit(parent), name);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}

// Compares the code kept as item data, not the visible name, and takes the first match. Without a
// match the selection stays as it was; right after fillBoxes that is the first entry.
void selectByCode(QComboBox& box, const QString& code)
{
    for (int i = 0; i < box.count(); ++i)
        if (box.itemData(i).toString() == code) {
            box.setCurrentIndex(i);
            return;
        }
}

} // namespace

MemberDialog::MemberDialog(const shell::FormContext& c, const char* objectName, const char* title)
    : ui::FormDialog(c.parent), forms_(c.forms), db_(c.db), s_(c.session)
{
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(QString::fromUtf8(title));
    hy_bh = line(this, "hy_bh", 32);
    hy_name = line(this, "hy_name", 32);
    comHyyh = ui::named(new QComboBox(this), "comHyyh");
    comHyfl = ui::named(new QComboBox(this), "comHyfl");
    hy_mm = line(this, "hy_mm", 16, QLineEdit::Password);
    hy_mm1 = line(this, "hy_mm1", 16, QLineEdit::Password);
    hy_jf = ui::named(new QSpinBox(this), "hy_jf");
    // The default range of 0 to 99 would cut off the points loaded from the table. Negative totals
    // can be shown as well.
    hy_jf->setRange(-99999999, 99999999);
    hy_zhje = ui::named(new ui::CurrencyEdit(this), "hy_zhje");
    chkStatus = ui::named(new QCheckBox(QStringLiteral("启用该会员卡"), this), "chkStatus");
    chkQx = ui::named(new QCheckBox(QStringLiteral("该会员有失效日期"), this), "chkQx");
    hy_dqrq = date(this, "hy_dqrq");
    chkSj = ui::named(new QCheckBox(QStringLiteral("该会员卡按积分自动升级"), this), "chkSj");

    auto* extra = new QGroupBox(QStringLiteral("会员附加信息(可选)"), this);
    comSex = ui::named(new QComboBox(extra), "comSex");
    comSex->addItems({QStringLiteral("男"), QStringLiteral("女")});
    hy_sr = date(extra, "hy_sr");
    hy_jrrq = date(extra, "hy_jrrq");
    hy_mobile = line(extra, "hy_mobile", 16);
    hy_tele = line(extra, "hy_tele", 32);
    hy_email = line(extra, "hy_email", 64);
    hy_zjlx = line(extra, "hy_zjlx", 64);
    hy_zjhm = line(extra, "hy_zjhm", 64);
    hy_dwzy = line(extra, "hy_dwzy", 64);
    hy_address = line(extra, "hy_address", 64);
    hy_qtxx = line(extra, "hy_qtxx", 64);
    hy_note = line(extra, "hy_note", 200);
    tpic = line(extra, "tpic", 260);
    // The path comes only from the browse entry of the menu, so at save time it is either empty or
    // a file the user picked.
    tpic->setReadOnly(true);
    Image_Pic = ui::named(new QLabel(extra), "Image_Pic");
    Image_Pic->setFixedSize(120, 150);
    Image_Pic->setFrameShape(QFrame::Box);
    Image_Pic->setAlignment(Qt::AlignCenter);
    btnUpload = ui::named(new QToolButton(extra), "btnUpload");
    btnUpload->setText(QStringLiteral("操作"));
    btnUpload->setPopupMode(QToolButton::InstantPopup);
    // The parent owns the menu; setMenu alone does not take ownership of it.
    photoMenu = new QMenu(btnUpload);
    connect(photoMenu->addAction(QStringLiteral("拍照(&X)")), &QAction::triggered, this, [this] { takePhoto(); });
    connect(photoMenu->addAction(QStringLiteral("浏览(&Y)")), &QAction::triggered, this, [this] { browsePhoto(); });
    connect(photoMenu->addAction(QStringLiteral("清除(&Z)")), &QAction::triggered, this, [this] { clearPhoto(); });
    btnUpload->setMenu(photoMenu);

    auto* main = new QFormLayout;
    main->addRow(QStringLiteral("会员卡号："), hy_bh);
    main->addRow(QStringLiteral("会员姓名："), hy_name);
    main->addRow(QStringLiteral("优惠方式："), comHyyh);
    main->addRow(QStringLiteral("会员等级："), comHyfl);
    main->addRow(QStringLiteral("会员密码："), hy_mm);
    main->addRow(QStringLiteral("确认密码："), hy_mm1);
    main->addRow(QStringLiteral("会员积分："), hy_jf);
    main->addRow(QStringLiteral("储值金额："), hy_zhje);
    main->addRow(chkStatus);
    main->addRow(chkQx);
    main->addRow(QStringLiteral("失效日期："), hy_dqrq);
    main->addRow(chkSj);
    auto* more = new QFormLayout;
    more->addRow(QStringLiteral("会员性别："), comSex);
    more->addRow(QStringLiteral("会员生日："), hy_sr);
    more->addRow(QStringLiteral("加入日期："), hy_jrrq);
    more->addRow(QStringLiteral("移动电话："), hy_mobile);
    more->addRow(QStringLiteral("固定电话："), hy_tele);
    more->addRow(QStringLiteral("电子邮件："), hy_email);
    more->addRow(QStringLiteral("证件类型："), hy_zjlx);
    more->addRow(QStringLiteral("证件号码："), hy_zjhm);
    more->addRow(QStringLiteral("单位职业："), hy_dwzy);
    more->addRow(QStringLiteral("联系地址："), hy_address);
    more->addRow(QStringLiteral("其他信息："), hy_qtxx);
    more->addRow(QStringLiteral("备注信息："), hy_note);
    auto* photoRow = new QHBoxLayout;
    photoRow->addWidget(tpic, 1);
    photoRow->addWidget(btnUpload);
    more->addRow(QStringLiteral("会员照片："), photoRow);
    more->addRow(QString(), Image_Pic);
    extra->setLayout(more);

    btnSave = ui::actionButton("btnSave", "保存(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);
    auto* columns = new QHBoxLayout;
    columns->addLayout(main);
    columns->addWidget(extra);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(ui::buttonRow({btnSave, btnExit}));

    // Reacts only to a change of the check mark. The FormActivate methods therefore also set the
    // enabled state themselves, for the case that the mark already had the wanted value.
    connect(chkQx, &QCheckBox::toggled, hy_dqrq, &QWidget::setEnabled);
    // valueChanged fires for setValue in code as well as for typing, which is why pointsChanged
    // has to look at filling_.
    connect(hy_jf, &QSpinBox::valueChanged, this, [this] { pointsChanged(); });
    // Turning the option on applies it to the points already entered; turning it off leaves the
    // class as it stands.
    connect(chkSj, &QCheckBox::toggled, this, [this](bool on) {
        if (on) pointsChanged();
    });
    // Kept as a callable member, so the way a file is chosen can be replaced without touching
    // browsePhoto. An empty string means the user cancelled.
    choosePicture = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("(*.bmp;*.jpg;*.png)"));
    };
    actions_ = new ui::FormActions(*this, memberActions);
    actions_->setEnterMovesOn(true);
}

// Runs at each activation, so schemes and classes added since then appear. If a table has no rows
// its box stays at index -1, which input checks for. Callers set filling_ first and choose the
// member's own entries afterwards.
void MemberDialog::fillBoxes()
{
    ui::fillCodeCombo(*comHyyh, db_, QStringLiteral("qvd_hyyh"), QStringLiteral("hh_name"), QStringLiteral("hh_sn"), QStringLiteral("id"), {});
    ui::fillCodeCombo(*comHyfl, db_, QStringLiteral("qvd_hyfl"), QStringLiteral("hl_name"), QStringLiteral("hl_sn"), QStringLiteral("id"), {});
    comHyyh->setCurrentIndex(0);
    comHyfl->setCurrentIndex(0);
    ui::setAmountEditFormat(*hy_zhje, s_);
}

// While a dialog loads, points and check mark change one after the other; looking up a class in
// between could overwrite the selection or show a notice for a half-filled form.
void MemberDialog::pointsChanged()
{
    if (filling_ || !chkSj->isChecked()) return;
    followPoints();
}

// Selects the class whose range contains the points. Both ends count: with ranges 1 to 100 and 101
// to 500, 100 gives the first class and 101 the second. Where ranges overlap, the lowest id wins.
// If none fits, the user is told, the class stays unchanged and the result is false.
bool MemberDialog::followPoints()
{
    const double p = hy_jf->value();
    const QString klass = getScalar(db_, QStringLiteral("SELECT hl_sn FROM qvd_hyfl WHERE hl_jfxx<=? AND hl_jfsx>=? ORDER BY id LIMIT 1"), {p, p});
    if (klass.isEmpty()) {
        ui::msg().notice(QStringLiteral("会员卡级别设置有误，会员卡升级没有成功！"));
        hy_jf->setFocus();
        return false;
    }
    selectByCode(*comHyfl, klass);
    return true;
}

// Copies the widgets as they stand, without checking them; refusals come from the functions that
// receive the result. Disabled boxes are read too, so the expiry date is filled in even when
// hasExpiry is false.
MemberInput MemberDialog::input() const
{
    MemberInput in;
    in.cardNo = hy_bh->text();
    in.name = hy_name->text();
    // Index -1 means nothing is selected, and the code is then left empty instead of being asked
    // from the box.
    in.schemeNo = comHyyh->currentIndex() >= 0 ? ui::chosenComboCode(*comHyyh) : QString();
    in.classNo = comHyfl->currentIndex() >= 0 ? ui::chosenComboCode(*comHyfl) : QString();
    in.password = hy_mm->text();
    in.passwordRepeat = hy_mm1->text();
    in.points = hy_jf->value();
    in.storedValue = hy_zhje->value();
    in.enabled = chkStatus->isChecked();
    in.hasExpiry = chkQx->isChecked();
    in.autoUpgrade = chkSj->isChecked();
    in.expiryDate = dayText(hy_dqrq->date());
    in.birthday = dayText(hy_sr->date());
    in.joinDate = dayText(hy_jrrq->date());
    in.sex = comSex->currentText();
    in.mobile = hy_mobile->text();
    in.tele = hy_tele->text();
    in.email = hy_email->text();
    in.idType = hy_zjlx->text();
    in.idNo = hy_zjhm->text();
    in.employer = hy_dwzy->text();
    in.address = hy_address->text();
    in.other = hy_qtxx->text();
    in.note = hy_note->text();
    return in;
}

QString MemberDialog::pictureFolder() const
{
    return masterdata::pictureFolder(forms_.dataModule().folder());
}

// An empty path, a missing file and an unreadable image all end in an empty preview without a
// message. The picture keeps its proportions: one of 600 by 600 is drawn at 120 by 120 in the 120
// by 150 label.
void MemberDialog::showPicture(const QString& path)
{
    QImageReader reader(path);
    const QImage image = path.isEmpty() ? QImage() : reader.read();
    if (image.isNull()) Image_Pic->clear();
    else Image_Pic->setPixmap(QPixmap::fromImage(image.scaled(Image_Pic->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// Only remembers and previews the file; it is copied when the dialog is saved. Cancelling the
// choice keeps the earlier path and preview.
void MemberDialog::browsePhoto()
{
    const QString path = choosePicture();
    if (path.isEmpty()) return;
    tpic->setText(path);
    showPicture(path);
}

void MemberDialog::btnSaveClick()
{
    save();
}

void MemberDialog::btnExitClick()
{
    reject();
}

// ---------------------------------------------------------------- 增加会员信息

TF_Hygl_Add::TF_Hygl_Add(const shell::FormContext& c) : MemberDialog(c, "TF_Hygl_Add", "增加会员信息") {}

// Resets the whole form, since nothing from an earlier registration may carry over. filling_ stays
// set until the starting points are in place, otherwise setValue and setChecked would start class
// lookups on the way.
void TF_Hygl_Add::FormActivate()
{
    filling_ = true;
    const QDate today = s_.clock.date();
    for (QLineEdit* e : {hy_bh, hy_name, hy_mm, hy_mm1, hy_tele, hy_mobile, hy_email, hy_zjlx, hy_zjhm, hy_dwzy, hy_address, hy_qtxx,
                         hy_note, tpic})
        e->clear();
    fillBoxes();
    comSex->setCurrentIndex(0);
    hy_jf->setValue(0);
    hy_zhje->setValue(0);
    chkStatus->setChecked(true);
    chkSj->setChecked(true);
    // The date is prepared a year ahead but locked, as the expiry option starts unchecked; ticking
    // it offers this date for editing.
    hy_dqrq->setDate(today.addMonths(12));
    chkQx->setChecked(false);
    hy_dqrq->setEnabled(false);
    // Starts 360 months, that is 30 years, back, so the user has less to scroll: on 2024-06-15 the
    // box shows 1994-06-15.
    hy_sr->setDate(today.addMonths(-360));
    hy_jrrq->setDate(today);
    hy_bh->setEnabled(true);
    hy_jf->setEnabled(true);
    hy_zhje->setEnabled(true);
    hy_jrrq->setEnabled(true);
    Image_Pic->clear();
    pendingCamera_.clear();
    // The starting points are the lower end of the preselected class, so that points and class
    // agree from the outset. With a first class of 1 to 100 the box starts at 1.
    const QString klass = comHyfl->currentIndex() >= 0 ? ui::chosenComboCode(*comHyfl) : QString();
    hy_jf->setValue(getScalar(db_, QStringLiteral("SELECT hl_jfxx FROM qvd_hyfl WHERE hl_sn=?"), {klass}).toInt());
    filling_ = false;
    hy_bh->setFocus();
}

// Checks the input, registers the member, then stores the photo, posts the message and prints.
// With a stored value the registration takes place inside the payment dialog; without one it is
// made here. Each return before the photo part leaves the dialog open with its contents.
void TF_Hygl_Add::save()
{
    const MemberInput in = input();
    if (const QString refusal = registrationRefusal(db_, in); !refusal.isEmpty()) {
        ui::msg().notice(refusal);
        return;
    }
    RegistrationOutcome r;
    bool printReceipt = false;
    int copies = 1;
    if (in.storedValue > 0) {
        auto* sf = forms_.form<TF_Hygl_Sf>(QStringLiteral("TF_Hygl_Sf"));
        if (!sf) return;
        // The payment dialog reports through formMode, not through its modal result, so an older
        // "1" must be gone before it opens.
        s_.formMode.clear();
        sf->setDue(in.storedValue);
        // The dialog receives a pointer to the local in, so it has to be taken back before this
        // method returns; that happens right after the modal run, whether or not the payment was
        // confirmed.
        sf->setRegistration(&in);
        ui::execModal(*sf);
        sf->setRegistration(nullptr);
        const bool confirmed = s_.formMode == QLatin1String("1");
        s_.formMode.clear();
        // Left unconfirmed: nothing was written and the dialog keeps what was typed.
        if (!confirmed) return;
        r = sf->registered();
        printReceipt = sf->chkXp->isChecked();
        // A count of 0 or less still prints one copy; whether to print at all is decided by chkXp.
        copies = std::max(1, sf->txp->value());
    } else {
        r = registerMember(db_, s_, in);
        if (!r.ok()) {
            ui::msg().notice(r.refusal);
            return;
        }
    }
    // Built from the number assigned during registration, so it cannot be formed earlier. Member
    // number 0001 gives HY0001.jpg.
    const QString photo = QStringLiteral("HY") + r.memberNo + QStringLiteral(".jpg");
    // The member is already registered at this point. A failed copy is therefore only reported,
    // and the message, the receipt and accept still follow.
    try {
        if (!tpic->text().isEmpty()) masterdata::savePic(forms_.dataModule().folder(), tpic->text(), photo);
        // The camera picture is saved after a browsed file and under the same name. The temporary
        // file is removed only after savePic returned; if it throws, the capture stays on disk.
        if (!pendingCamera_.isEmpty()) {
            const QString pending = pictureFolder() + QLatin1Char('/') + pendingCamera_;
            if (QFile::exists(pending)) {
                masterdata::savePic(forms_.dataModule().folder(), pending, photo);
                QFile::remove(pending);
            }
        }
    } catch (const std::exception&) {
        ui::msg().notice(QStringLiteral("会员照片没有保存！"));
    }
    s_.formCaller = QStringLiteral("ok");
    postAutomaticSms(db_, s_, r.sms);
    // Needs both the request from the payment dialog and a top-up number. On the path without a
    // stored value printReceipt is still false.
    if (printReceipt && !r.topUpNumber.isEmpty()) printTopUpReceipt(db_, r.topUpNumber, true, copies);
    accept();
}

// The camera form gets its file key through formKey and returns the picture's path in formResult.
// A new member has no number yet, so the picture goes under the fixed key qvd, and save later
// stores it under the member's name. Both session fields are cleared so that the next form does
// not find old values.
void TF_Hygl_Add::takePhoto()
{
    s_.formKey = QStringLiteral("qvd");
    s_.formResult.clear();
    forms_.exec(QStringLiteral("TF_Spxxgl_Pic"));
    s_.formKey.clear();
    if (!s_.formResult.isEmpty()) {
        showPicture(s_.formResult);
        pendingCamera_ = QStringLiteral("qvd.jpg");
    } else {
        Image_Pic->clear();
    }
    s_.formResult.clear();
}

// Asks only if a camera file exists, as that one is deleted from disk. A browsed picture is just a
// path in tpic, so clearing it leaves the user's file untouched. Answering no changes nothing.
void TF_Hygl_Add::clearPhoto()
{
    const QString pending = pendingCamera_.isEmpty() ? QString() : pictureFolder() + QLatin1Char('/') + pendingCamera_;
    if (!pending.isEmpty() && QFile::exists(pending)) {
        if (!ui::msg().confirm(QStringLiteral("您确定要删除当前会员的照片吗？"))) return;
        QFile::remove(pending);
        pendingCamera_.clear();
    }
    Image_Pic->clear();
    tpic->clear();
}

// ---------------------------------------------------------------- 修改会员信息

TF_Hygl_Modi::TF_Hygl_Modi(const shell::FormContext& c) : MemberDialog(c, "TF_Hygl_Modi", "修改会员信息") {}

// Loads the member named by memberNo_, which has to be set beforehand. The boxes are filled before
// the codes are selected, because fillBoxes resets both to their first entry. filling_ keeps the
// stored class from being replaced by the one the points would give.
void TF_Hygl_Modi::FormActivate()
{
    filling_ = true;
    const Record r = readRecord(db_, QStringLiteral("SELECT * FROM qvd_hyxx WHERE hy_sn=?"), {memberNo_});
    const QDate today = s_.clock.date();
    fillBoxes();
    selectByCode(*comHyyh, r.text(QStringLiteral("hh_sn")));
    selectByCode(*comHyfl, r.text(QStringLiteral("hl_sn")));
    hy_bh->setText(r.text(QStringLiteral("hy_bh")));
    hy_name->setText(r.text(QStringLiteral("hy_name")));
    hy_jf->setValue(static_cast<int>(r.number(QStringLiteral("hy_jf"))));
    hy_zhje->setValue(r.number(QStringLiteral("hy_zhje")));
    chkStatus->setChecked(r.integer(QStringLiteral("hy_status")) != 0);
    chkSj->setChecked(r.integer(QStringLiteral("hy_sj")) != 0);
    const bool expires = r.integer(QStringLiteral("hy_qx")) != 0;
    chkQx->setChecked(expires);
    hy_dqrq->setEnabled(expires);
    const QDate expiry = QDate::fromString(r.text(QStringLiteral("hy_dqrq")), QStringLiteral("yyyy-MM-dd"));
    // A member without an expiry, or with a date that cannot be parsed, gets today plus 12 months
    // as a suggestion, as in the add dialog. Birthday and join date fall back in the same way.
    hy_dqrq->setDate(expires && expiry.isValid() ? expiry : today.addMonths(12));
    const QDate birthday = QDate::fromString(r.text(QStringLiteral("hy_sr")), QStringLiteral("yyyy-MM-dd"));
    hy_sr->setDate(birthday.isValid() ? birthday : today.addMonths(-360));
    const QDate joined = QDate::fromString(r.text(QStringLiteral("hy_jrrq")), QStringLiteral("yyyy-MM-dd"));
    hy_jrrq->setDate(joined.isValid() ? joined : today);
    const int sex = comSex->findText(r.text(QStringLiteral("hy_sex")));
    // findText returns -1 for a text the box does not have; the maximum turns that into the first
    // entry.
    comSex->setCurrentIndex(std::max(0, sex));
    const std::pair<QLineEdit*, const char*> fields[] = {
        {hy_tele, "hy_tele"}, {hy_mobile, "hy_mobile"}, {hy_email, "hy_email"}, {hy_zjlx, "hy_zjlx"}, {hy_zjhm, "hy_zjhm"},
        {hy_dwzy, "hy_dwzy"}, {hy_address, "hy_address"}, {hy_qtxx, "hy_qtxx"}, {hy_note, "hy_note"}};
    for (const auto& [box, column] : fields) box->setText(r.text(QLatin1String(column)));
    // The stored password is not put into the form; both boxes start empty.
    hy_mm->clear();
    hy_mm1->clear();
    tpic->clear();
    // Card number, points, stored value and join date are shown but cannot be edited here. The
    // card change and points adjustment have dialogs of their own. input still reads the disabled
    // boxes.
    for (QWidget* w : std::initializer_list<QWidget*>{hy_jf, hy_zhje, hy_bh, hy_jrrq}) w->setEnabled(false);
    showPicture(pictureFolder() + QStringLiteral("/HY") + memberNo_ + QStringLiteral(".jpg"));
    filling_ = false;
    hy_name->setFocus();
}

// updateMember returns an empty string on success. The photo follows only then, and a failed copy
// is reported without undoing the update.
void TF_Hygl_Modi::save()
{
    if (const QString refusal = updateMember(db_, s_, memberNo_, input()); !refusal.isEmpty()) {
        ui::msg().notice(refusal);
        return;
    }
    // tpic is emptied on activation, so a text here means a file was picked this time. Otherwise
    // the existing photo is left alone.
    if (!tpic->text().isEmpty()) {
        try {
            masterdata::savePic(forms_.dataModule().folder(), tpic->text(), QStringLiteral("HY") + memberNo_ + QStringLiteral(".jpg"));
        } catch (const std::exception&) {
            ui::msg().notice(QStringLiteral("会员照片没有保存！"));
        }
    }
    accept();
}

// The member number is known, so the camera form gets the final file key at once and save has
// nothing to move, unlike in the add dialog. An empty result clears the preview.
void TF_Hygl_Modi::takePhoto()
{
    s_.formKey = QStringLiteral("HY") + memberNo_;
    s_.formResult.clear();
    forms_.exec(QStringLiteral("TF_Spxxgl_Pic"));
    s_.formKey.clear();
    showPicture(s_.formResult);
    s_.formResult.clear();
}

// Deletes the stored file right after the confirmation, not on saving, so leaving the dialog with
// Exit does not bring the photo back.
void TF_Hygl_Modi::clearPhoto()
{
    const QString photo = pictureFolder() + QStringLiteral("/HY") + memberNo_ + QStringLiteral(".jpg");
    if (!QFile::exists(photo) || !ui::msg().confirm(QStringLiteral("您确定要删除当前会员的照片吗？"))) return;
    QFile::remove(photo);
    Image_Pic->clear();
    tpic->clear();
}

// ---------------------------------------------------------------- the class dialogs

namespace {

// The edit dialog derives from TF_Hyfl_Add and inherits both handlers, so the table covers it too.
const std::vector<ui::FormAction<TF_Hyfl_Add>> classActions = {
    {.control = "btnSave", .keys = {Qt::Key_F5}, .run = &TF_Hyfl_Add::btnSaveClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Hyfl_Add::btnExitClick},
};

// Wide enough for open-ended point ranges; the spin box default would stop at 99.
QSpinBox* rangeBox(QWidget* parent, const char* name)
{
    auto* b = ui::named(new QSpinBox(parent), name);
    b->setRange(-999999999, 999999999);
    return b;
}

} // namespace

// Object name and title are parameters because the edit dialog reuses this constructor. The
// discount is a text box of five characters, enough for a factor such as 0.85, and goes to
// saveClass as text.
TF_Hyfl_Add::TF_Hyfl_Add(const shell::FormContext& c, const char* objectName, const char* title) : ui::FormDialog(c.parent), db_(c.db)
{
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(QString::fromUtf8(title));
    hl_name = line(this, "hl_name", 32);
    hl_zk = line(this, "hl_zk", 5);
    hl_zk->setToolTip(QStringLiteral("1表示无折扣，\r0.8表示八折"));
    hl_jfxx = rangeBox(this, "hl_jfxx");
    hl_jfsx = rangeBox(this, "hl_jfsx");
    btnSave = ui::actionButton("btnSave", "保存(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("级别名称："), hl_name);
    form->addRow(QStringLiteral("级别折扣："), hl_zk);
    auto* range = new QHBoxLayout;
    range->addWidget(hl_jfxx);
    range->addWidget(new QLabel(QStringLiteral("至"), this));
    range->addWidget(hl_jfsx);
    form->addRow(QStringLiteral("积分区间："), range);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(ui::buttonRow({btnSave, btnExit}));
    actions_ = new ui::FormActions(*this, classActions);
    actions_->setEnterMovesOn(true);
}

// Sets classId_ to 0, the value passed to saveClass when there is no existing class. The discount
// starts at 1, no reduction, and both ends of the point range at 1.
void TF_Hyfl_Add::FormActivate()
{
    classId_ = 0;
    hl_name->clear();
    hl_zk->setText(QStringLiteral("1"));
    hl_jfxx->setValue(1);
    hl_jfsx->setValue(1);
    hl_name->setFocus();
}

// Serves adding and editing alike; only classId_ differs. The values are passed by position: name,
// discount, lower and upper end of the range. A refusal keeps the dialog open.
void TF_Hyfl_Add::btnSaveClick()
{
    const QString refusal = saveClass(db_, classId_, {hl_name->text(), hl_zk->text(), hl_jfxx->value(), hl_jfsx->value()});
    if (!refusal.isEmpty()) {
        ui::msg().notice(refusal);
        return;
    }
    accept();
}

void TF_Hyfl_Add::btnExitClick()
{
    reject();
}

TF_Hyfl_Modi::TF_Hyfl_Modi(const shell::FormContext& c) : TF_Hyfl_Add(c, "TF_Hyfl_Modi", "修改会员等级") {}

// Does not call the base method, which would reset classId_ to 0 and lose the class being edited.
// The id must be set before activation.
void TF_Hyfl_Modi::FormActivate()
{
    const Record r = readRecord(db_, QStringLiteral("SELECT * FROM qvd_hyfl WHERE id=?"), {classId_});
    hl_name->setText(r.text(QStringLiteral("hl_name")));
    // Two decimals give the text a fixed form that fits the five-character box: a stored 0.8
    // appears as 0.80.
    hl_zk->setText(QString::number(r.number(QStringLiteral("hl_zk")), 'f', 2));
    hl_jfxx->setValue(static_cast<int>(r.number(QStringLiteral("hl_jfxx"))));
    hl_jfsx->setValue(static_cast<int>(r.number(QStringLiteral("hl_jfsx"))));
    hl_name->setFocus();
}

} // namespace tarv::members
