// Customer types, supplier types and zones: renames carried into the partners that store the
// name, the delete and default rules, the zone filter, the dialogs driven through the registry;
// and the contact records of customers and suppliers.
#include "tests/masterdata/masterdata_fixture.h"

#include "foundation/db/dbo.h"
#include "masterdata/contacts.h"
#include "masterdata/masterdata.h"
#include "masterdata/partnertypes.h"
#include "tests/support/named.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace tarv::test {

using namespace masterdata;

namespace {

// The widgets of a partner editor the type lists refill.
class PartnerEditorStandIn : public QDialog {
public:
    // Takes the form name as its object name, so one class can stand in for the four editors.
    explicit PartnerEditorStandIn(const char* name)
    {
        setObjectName(QString::fromLatin1(name));
        comType = new QComboBox(this);
        comType->setObjectName(QStringLiteral("comType"));
        // A marker for the tests: a box that still has exactly one item has not been refilled by a
        // type list.
        comType->addItem(QStringLiteral("旧的"));
    }
    QComboBox* comType;
};

// SetUp and TearDown both walk this array, so a name added here is replaced and restored together.
const char* const editorNames[] = {"TF_Khgl_Add", "TF_Khgl_Modi", "TF_Ghsgl_Add", "TF_Ghsgl_Modi"};

// Puts light dialogs in place of the partner editors, so a test can see what a type list hands
// back without opening a real editor.
class PartnerTypesTest : public MasterdataFixture {
protected:
    void SetUp() override
    {
        MasterdataFixture::SetUp();
        for (const char* name : editorNames)
            shell::FormRegistry::add(QString::fromLatin1(name),
                                     [name](const shell::FormContext&) -> QDialog* { return new PartnerEditorStandIn(name); });
    }
    void TearDown() override
    {
        MasterdataFixture::TearDown();
        for (const char* name : editorNames) shell::FormRegistry::remove(QString::fromLatin1(name));
        masterdata::registerMasterdataForms(); // the real editors
    }

    // Tests take this pointer before a type list runs and read it afterwards. That works only
    // while the registry keeps one instance of the form and the type list refills that same
    // instance.
    QComboBox* editorBox(const char* name) { return forms->form<PartnerEditorStandIn>(QString::fromLatin1(name))->comType; }

    // One customer and one supplier, every type and zone column holding the same text.
    void addPartners(const QString& sn, const QString& text, const QString& typeNo = QStringLiteral("1001"))
    {
        execSql(db(), "INSERT INTO qvd_khxx (kh_sn, kh_name, kt_sn, kt_name, z_name) VALUES (?, ?, ?, ?, ?)",
                {sn, QStringLiteral("客户") + sn, typeNo, text, text});
        // Unlike the customer row, this one gets no type number: the supplier holds its type by
        // name only, and typeNo has no effect here.
        execSql(db(), "INSERT INTO qvd_ghsxx (ghs_sn, ghs_name, gt_name, z_name) VALUES (?, ?, ?, ?)",
                {sn, QStringLiteral("供货商") + sn, text, text});
    }
    QString stored(const char* table, const char* column, const QString& sn)
    {
        // The two partner tables differ in the name of their key column, so it is chosen by table.
        const QString key = QLatin1String(table) == u"qvd_khxx" ? QStringLiteral("kh_sn") : QStringLiteral("ghs_sn");
        return scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3=?").arg(QLatin1String(column), QLatin1String(table), key), {sn});
    }
};

// One row for each kind of list. The rename and delete tests start from a seeded entry, so key and
// oldName have to match the seed data.
struct ListCase {
    const char* name;
    const PartnerListKind* kind;
    const char* key;     // a seeded row
    const char* oldName; // its seeded name
};
TARV_PRINTS_AS_NAME(ListCase)

const ListCase listCases[] = {
    {"customer_type", &customerTypeList, "1001", "一级"},
    {"supplier_type", &supplierTypeList, "100001", "A级供货商"},
    {"zone", &zoneList, "100001", "省会地区"},
};

// Runs for the three lists, customer types included, whereas PartnerTypesEdited leaves those out.
class PartnerTypesLists : public PartnerTypesTest, public ::testing::WithParamInterface<ListCase> {};

// Whole values only: a name that merely begins with the old one, and the other lists' columns
// holding the same text, keep theirs.
TEST_P(PartnerTypesLists, RenameIsCarriedIntoEveryPartnerHoldingTheExactName)
{
    const ListCase& c = GetParam();
    const QString oldName = QString::fromUtf8(c.oldName);
    // P1 holds the exact name, P2 a longer one. P3 holds a first character plus "%", for instance
    // "一%", which would match "一级" if stored text were ever used as a LIKE pattern.
    addPartners("P1", oldName);
    addPartners("P2", oldName + QStringLiteral("东"));
    addPartners("P3", oldName.left(1) + QStringLiteral("%"));

    // A name is trimmed and its ASCII comma becomes a full-width one, so " 新,名 " is stored as
    // "新，名". The partners must receive this cleaned form, not the text as typed.
    const ListSaved out = saveListRow(db(), *c.kind, QString::fromLatin1(c.key), QStringLiteral(" 新,名 "));
    ASSERT_TRUE(out.ok()) << out.refusal.toStdString();
    const QString newName = QStringLiteral("新，名");
    EXPECT_EQ(out.name, newName);
    EXPECT_EQ(loadListRow(db(), *c.kind, QString::fromLatin1(c.key))->name, newName);

    int holders = 0;
    // Walks the program's own table of columns that hold a list name. A holder added there is
    // checked here too, provided addPartners fills its column.
    for (const NameHolder& h : partnerNameHolders) {
        const bool ours = h.list == c.kind->list;
        holders += ours;
        EXPECT_EQ(stored(h.table, h.column, "P1"), ours ? newName : oldName) << h.table << "." << h.column;
        EXPECT_EQ(stored(h.table, h.column, "P2"), oldName + QStringLiteral("东")) << h.table << "." << h.column;
        EXPECT_EQ(stored(h.table, h.column, "P3"), oldName.left(1) + QStringLiteral("%")) << h.table << "." << h.column;
    }
    // Only P1 matched, once in each column belonging to this list, so the number of rows carried
    // equals the number of such columns.
    EXPECT_EQ(out.carried, holders);
}

// Three blanks count as empty once trimmed. The row is loaded again to show that the refusal came
// before the write.
TEST_P(PartnerTypesLists, EmptyNameIsRefusedAndChangesNothing)
{
    const ListCase& c = GetParam();
    const ListSaved out = saveListRow(db(), *c.kind, QString::fromLatin1(c.key), QStringLiteral("   "));
    EXPECT_EQ(out.refusal, QString::fromUtf8(c.kind->emptyNameText));
    EXPECT_EQ(loadListRow(db(), *c.kind, QString::fromLatin1(c.key))->name, QString::fromUtf8(c.oldName));
}

// A partner's name may mean either of two rows of the same name: only a partner that also stores
// the renamed row's key follows it.
TEST_P(PartnerTypesLists, RenameOfOneOfTwoEqualNamesLeavesNameOnlyPartners)
{
    const ListCase& c = GetParam();
    const QString oldName = QString::fromUtf8(c.oldName);
    const QString other = c.kind == &customerTypeList ? QStringLiteral("1002") : QStringLiteral("100002");
    // Two rows of one list may share a name. This rename comes before any partner is added, so it
    // has none to carry the name into.
    ASSERT_TRUE(saveListRow(db(), *c.kind, other, oldName).ok());
    addPartners("P1", oldName, QString::fromLatin1(c.key));
    addPartners("P2", oldName, other);

    ASSERT_TRUE(saveListRow(db(), *c.kind, QString::fromLatin1(c.key), QStringLiteral("改名")).ok());
    for (const NameHolder& h : partnerNameHolders) {
        if (h.list != c.kind->list) continue;
        // Where the holder stores a key beside the name, P1 points at the renamed row and follows
        // it. Without a key column even P1 keeps the old name, as nothing tells which of the two
        // rows it meant.
        EXPECT_EQ(stored(h.table, h.column, "P1"), h.keyColumn ? QStringLiteral("改名") : oldName) << h.table;
        EXPECT_EQ(stored(h.table, h.column, "P2"), oldName) << h.table;
    }
}

INSTANTIATE_TEST_SUITE_P(PartnerTypes, PartnerTypesLists, ::testing::ValuesIn(listCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A suite of its own because its cases run only for supplier types and zones; see the
// instantiation below.
class PartnerTypesEdited : public PartnerTypesTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(PartnerTypesEdited, DeleteIsRefusedWhileAPartnerStoresTheName)
{
    const ListCase& c = GetParam();
    const QString key = QString::fromLatin1(c.key);
    const QString oldName = QString::fromUtf8(c.oldName);
    const QString used = QString::fromUtf8(c.kind->inUseText);
    // Each holder alone blocks the delete; a longer name does not.
    for (const NameHolder& h : partnerNameHolders) {
        if (h.list != c.kind->list) continue;
        const QString partnerKey = QLatin1String(h.table) == u"qvd_khxx" ? QStringLiteral("kh_sn") : QStringLiteral("ghs_sn");
        // U1 stores the name in this one column only, so a refusal can come from no other holder.
        execSql(db(), QStringLiteral("INSERT INTO %1 (%2, %3) VALUES ('U1', ?)").arg(QLatin1String(h.table), partnerKey,
                                                                                     QLatin1String(h.column)),
                {oldName});
        // The reason is asked for on its own and then met again in the delete, which must give the
        // same text.
        EXPECT_EQ(deleteRefusal(db(), *c.kind, key), used) << h.table;
        EXPECT_EQ(deleteListRow(db(), *c.kind, key).refusal, used) << h.table;
        // Lengthens the stored name, for example to "A级供货商二", so this row stops blocking before
        // the next holder is tried. These rows remain in place when the delete finally succeeds,
        // which shows that only whole names count.
        execSql(db(), QStringLiteral("UPDATE %1 SET %2=? WHERE %3='U1'").arg(QLatin1String(h.table), QLatin1String(h.column), partnerKey),
                {oldName + QStringLiteral("二")});
    }
    EXPECT_TRUE(loadListRow(db(), *c.kind, key).has_value());
    EXPECT_EQ(deleteRefusal(db(), *c.kind, key), QString());
    EXPECT_TRUE(deleteListRow(db(), *c.kind, key).deleted);
    EXPECT_FALSE(loadListRow(db(), *c.kind, key).has_value());
}

TEST_P(PartnerTypesEdited, TickedDefaultClearsEveryOtherRow)
{
    const ListCase& c = GetParam();
    const QString table = QLatin1String(c.kind->table);
    const QString flag = QLatin1String(c.kind->defaultColumn);
    // Starts with the flag set on each row, so the save has to clear them all and not just one
    // previous default.
    execSql(db(), QStringLiteral("UPDATE %1 SET %2=1").arg(table, flag));
    // An empty key asks for a new row; the key it was given comes back in the result.
    const ListSaved added = saveListRow(db(), *c.kind, {}, QStringLiteral("新加"), true);
    ASSERT_TRUE(added.ok());
    EXPECT_EQ(added.key, QStringLiteral("100004"));
    // Collects the keys of the rows still flagged. Only the row just added may be left.
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(%1, ',') FROM %2 WHERE %3<>0").arg(QLatin1String(c.kind->keyColumn), table, flag)),
              QStringLiteral("100004"));
    // Modifying another row without the tick takes the flag off nothing but itself.
    ASSERT_TRUE(saveListRow(db(), *c.kind, QString::fromLatin1(c.key), QString::fromUtf8(c.oldName), false).ok());
    EXPECT_TRUE(loadListRow(db(), *c.kind, QStringLiteral("100004"))->isDefault);
    // Only a list with a short code column gets here. The code is built from the first letters of
    // the name's reading: 新加 gives XJ.
    if (c.kind->shortCodeColumn) {
        EXPECT_EQ(scalar(QStringLiteral("SELECT z_jm FROM qvd_zone WHERE z_sn='100004'")), QStringLiteral("XJ"));
    }
}

// Customer types are left out because the expected key 100004 follows from lists seeded with
// 100001 to 100003, while customer types have four-digit keys such as 1001.
INSTANTIATE_TEST_SUITE_P(PartnerTypes, PartnerTypesEdited, ::testing::Values(listCases[1], listCases[2]),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PartnerTypesTest, ZoneFilterIsBoundAndMatchesNumberNameOrShortCode)
{
    struct FilterCase {
        const char* typed;
        const char* zones; // z_sn of the rows found
    };
    // The blanks around "sh" also show that the typed key is trimmed before it is compared.
    const FilterCase cases[] = {
        {"", "100001,100002,100003"},
        {" sh ", "100001"},     // short code, letter case ignored
        {"100002", "100002"},   // number
        {"区域", "100002,100003"}, // name
        {"'", ""},               // a quote is a value, not SQL
        {"%", ""},               // as is a percent sign
        {"_", ""},
    };
    for (const FilterCase& fc : cases) {
        const ListQuery q = listQuery(zoneList, QString::fromUtf8(fc.typed));
        // An empty key puts no condition on the list, so the count is checked only for typed text,
        // which is bound once each for number, name and short code.
        if (*fc.typed) {
            EXPECT_EQ(q.params.size(), 3) << fc.typed;
        }
        QStringList found;
        foundation::RowSet rows = foundation::openSelect(db(), q.sql, q.params);
        while (rows.next()) found << rows.text(QStringLiteral("z_sn"));
        EXPECT_EQ(found.join(u','), QString::fromUtf8(fc.zones)) << fc.typed;
    }
}

TEST_F(PartnerTypesTest, ZoneDialogAddsModifiesFiltersAndRefusesDeleteOfUsedZone)
{
    // This customer stores the name of zone 100002 and so blocks its delete later in the test.
    execSql(db(), "INSERT INTO qvd_khxx (kh_sn, kh_name, kt_sn, z_name) VALUES ('K1', '客户', '1000', '地市区域')");
    // Nothing in this handler runs yet. forms->exec below calls it, by which time messages.yes()
    // has prepared the answer to the delete question.
    drive([&](QDialog& d) {
        // A cast to a reference throws if the registry opened some other dialog, so the lines
        // below never work on the wrong type.
        auto& z = dynamic_cast<TF_Zone&>(d);
        EXPECT_EQ(z.cxGrid1->rowCount(), 3);
        EXPECT_TRUE(z.Panel1->isHidden());

        z.btnAdd->click();
        EXPECT_TRUE(z.Panel1->isVisible());
        // While the panel is open no second entry can be started; saving enables the button again.
        EXPECT_FALSE(z.btnAdd->isEnabled());
        z.tname->setText(QStringLiteral("南方"));
        QTest::keyClicks(z.tname, QStringLiteral("'%\""));
        EXPECT_EQ(z.tname->text(), QStringLiteral("南方")); // the search-key filter drops the keys
        z.cbDefault->setChecked(true);
        z.btnPanelOK->click();
        EXPECT_TRUE(z.Panel1->isHidden());
        EXPECT_TRUE(z.btnAdd->isEnabled());
        EXPECT_EQ(z.cxGrid1->rowCount(), 4);
        // The row just saved is the current one after the refresh, so its short code can be read
        // without locating it.
        EXPECT_EQ(z.cxGrid1->currentValue(QStringLiteral("z_jm")).toString(), QStringLiteral("NF"));

        // Each keystroke filters the list; no button is needed. The one row left is the current
        // row that the delete below acts on.
        QTest::keyClicks(z.tKey, QStringLiteral("dsdq"));
        ASSERT_EQ(z.cxGrid1->rowCount(), 1);
        z.btnDele->click(); // used by a customer only
        // Brings back the rows the filter had hidden. Without this, locate could not find 100003.
        z.tKey->clear();

        z.cxGrid1->locate(QStringLiteral("z_sn"), QStringLiteral("100003"));
        z.btnModi->click();
        EXPECT_EQ(z.tname->text(), QStringLiteral("其他区域"));
        z.tname->clear();
        z.btnPanelOK->click(); // refused: the panel stays
        EXPECT_TRUE(z.Panel1->isVisible());
        z.btnPanelExit->click();
        EXPECT_TRUE(z.Panel1->isHidden());

        // Leaving the panel kept 100003 as the current row, so that is the one deleted: four rows
        // become three.
        z.btnDele->click(); // answered Yes
        EXPECT_EQ(z.cxGrid1->rowCount(), 3);
        QTest::keyClick(&z, Qt::Key_Escape);
        EXPECT_FALSE(z.isVisible());
    });
    messages.yes();
    EXPECT_EQ(forms->exec(QStringLiteral("TF_Zone")), QDialog::Rejected);
    EXPECT_EQ(messages.notices, (QStringList{QStringLiteral("该地区供货商在使用，不能删除！"), QStringLiteral("地区名称必须填写！")}));
    // Asked once only: the delete of the zone in use was refused before it came to a question.
    EXPECT_EQ(messages.questions, QStringList{QStringLiteral("您确定要删除当前地区吗！")});
    // 100003 is gone, 100002 survived the refused delete, and 100004 alone carries the default
    // flag.
    EXPECT_EQ(scalar("SELECT group_concat(z_sn||z_name||z_default, ' ') FROM qvd_zone"),
              QStringLiteral("100001省会地区0 100002地市区域0 100004南方1"));
}

// The supplier type list hands its current row back on 退出, never on Esc; the customer type list
// on 确定, and not into the modify editor of a retail customer.
TEST_F(PartnerTypesTest, TypeListsHandTheCurrentTypeBackToTheirEditor)
{
    QComboBox* supplierBox = editorBox("TF_Ghsgl_Modi");
    // Esc has to come first. The check that the box still has its single marker item works only
    // before the 退出 round has refilled it.
    for (const bool byEsc : {true, false}) {
        drive([&](QDialog& d) {
            auto& list = dynamic_cast<TF_Ghsgl_Type&>(d);
            EXPECT_EQ(list.cxPageControl1->tabText(0), QStringLiteral("供货商类型设置"));
            list.cxGrid1->locate(QStringLiteral("gt_sn"), QStringLiteral("100002"));
            if (byEsc) QTest::keyClick(&list, Qt::Key_Escape);
            else list.btnExit->click();
        });
        // Names the editor the list was opened from and so decides which box is refilled. It is
        // cleared after each run so that it does not reach the next form opened.
        s.formCaller = QStringLiteral("ghsgl_modi");
        forms->exec(QStringLiteral("TF_Ghsgl_Type"));
        s.formCaller.clear();
        if (byEsc) {
            EXPECT_EQ(supplierBox->count(), 1);
        }
    }
    // A blank first entry and the three seeded supplier types.
    ASSERT_EQ(supplierBox->count(), 4);
    EXPECT_EQ(supplierBox->itemText(0), QString());
    EXPECT_EQ(supplierBox->currentText(), QStringLiteral("B级供货商"));
    // Only the editor named as caller is refilled; the add editor still has its marker item.
    EXPECT_EQ(editorBox("TF_Ghsgl_Add")->count(), 1);

    execSql(db(), "INSERT INTO qvd_khxx (kh_sn, kh_name, kt_sn, kt_name) VALUES ('K1', '散客', '1000', '零售客户')");
    execSql(db(), "INSERT INTO qvd_khxx (kh_sn, kh_name, kt_sn, kt_name) VALUES ('K2', '批发', '1002', '二级')");
    QComboBox* customerBox = editorBox("TF_Khgl_Modi");
    // K1, the retail customer, goes first: its box must still show the single marker item, which
    // could no longer be seen once K2 has refilled it.
    for (const char* customer : {"K1", "K2"}) {
        drive([&](QDialog& d) {
            // The same handler serves two dialogs. For K2, btnModi opens the rename dialog while
            // the list's own run of this handler is still under way, so the type is tested by
            // pointer here.
            if (auto* rename = dynamic_cast<TF_Khgl_Type_Sele*>(&d)) {
                EXPECT_EQ(rename->tname->text(), QStringLiteral("二级"));
                rename->tname->setText(QStringLiteral("二级批发"));
                QTest::keyClick(rename, Qt::Key_F5);
                return;
            }
            auto& list = dynamic_cast<TF_Khgl_Type&>(d);
            list.cxGrid1->locate(QStringLiteral("kt_sn"), QStringLiteral("1002"));
            // Renames before 确定, so the type handed back must carry the new name and not the one
            // loaded when the list opened.
            if (QLatin1String(customer) == u"K2") list.btnModi->click();
            list.btnOK->click();
        });
        s.formCaller = QStringLiteral("khgl_modi");
        // Tells the list which customer the modify editor is working on, and through it whether
        // the type may be changed.
        s.formKey = QString::fromLatin1(customer);
        forms->exec(QStringLiteral("TF_Khgl_Type"));
        s.formCaller.clear();
        if (QLatin1String(customer) == u"K1") {
            EXPECT_EQ(customerBox->count(), 1) << "a retail customer keeps its type";
        }
    }
    ASSERT_EQ(customerBox->count(), 6);
    EXPECT_EQ(customerBox->currentText(), QStringLiteral("二级批发"));
    // The item's data holds the type number. The visible text alone would not show that the box is
    // tied to the right row.
    EXPECT_EQ(customerBox->currentData().toString(), QStringLiteral("1002"));
    EXPECT_EQ(scalar("SELECT kt_name FROM qvd_khxx WHERE kh_sn='K2'"), QStringLiteral("二级批发"));
}

// ---------------------------------------------------------------------------------------------

struct ContactCase {
    const char* name;
    const ContactKind* kind;
};
TARV_PRINTS_AS_NAME(ContactCase)

class ContactsTest : public PartnerTypesTest, public ::testing::WithParamInterface<ContactCase> {
protected:
    void SetUp() override
    {
        PartnerTypesTest::SetUp();
        // u_jy 1 marks a disabled staff member. With the nameless 100003 and the active 100004
        // below, the staff box has one row of each sort to accept or leave out.
        execSql(db(), "INSERT INTO qvd_user (u_sn, u_name, u_jy) VALUES ('100002', '停用', 1)");
        execSql(db(), "INSERT INTO qvd_user (u_sn, u_name, u_jy) VALUES ('100003', '', 0)");
        execSql(db(), "INSERT INTO qvd_user (u_sn, u_name, u_jy) VALUES ('100004', '小王', 0)");
        // Fixes today, so that the date the add dialog fills in can be compared with a constant.
        s.clock.fixed = QDateTime(QDate(2026, 3, 9), QTime(10, 0));
    }
    // Joins date, note, staff number and partner number into one text, so a single comparison also
    // catches a change in a field that should have stayed.
    QString record(const ContactKind& kind, qint64 id)
    {
        return scalar(QStringLiteral("SELECT lx_rq||'|'||lx_note||'|'||u_sn||'|'||%1 FROM %2 WHERE id=?")
                          .arg(QLatin1String(kind.partnerColumn), QLatin1String(kind.table)),
                      {id});
    }
};

// Works on the functions without a dialog. The staff number and date change on modify, while the
// partner does not, because modifyContact is never given one.
TEST_P(ContactsTest, AddModifyAndDeleteARecord)
{
    const ContactKind& kind = *GetParam().kind;
    // Blanks and a line break count as no content.
    EXPECT_EQ(addContact(db(), kind, "P1", QDate(2026, 3, 1), QStringLiteral("  \n "), "100001").refusal,
              QStringLiteral("联系内容必须填写！"));
    // The note is cleaned like a list name: trimmed, with its ASCII comma turned into a full-width
    // one.
    const ContactSaved added = addContact(db(), kind, "P1", QDate(2026, 3, 1), QStringLiteral(" 谈价格,下周再议 "), "100001");
    ASSERT_TRUE(added.ok());
    EXPECT_EQ(record(kind, added.id), QStringLiteral("2026-03-01|谈价格，下周再议|100001|P1"));

    EXPECT_EQ(modifyContact(db(), kind, added.id, QDate(2026, 3, 2), QStringLiteral(" "), "100004").refusal,
              QStringLiteral("联系内容必须填写！"));
    ASSERT_TRUE(modifyContact(db(), kind, added.id, QDate(2026, 3, 2), QStringLiteral("已定"), "100004").ok());
    EXPECT_EQ(record(kind, added.id), QStringLiteral("2026-03-02|已定|100004|P1"));
    // No record has this id. The result then carries id 0, which is how a caller can tell that
    // nothing was modified.
    EXPECT_EQ(modifyContact(db(), kind, added.id + 1, QDate(2026, 3, 2), QStringLiteral("x"), "100004").id, 0);

    // The overview lists only records of a known staff member.
    addContact(db(), kind, "P1", QDate(2026, 3, 3), QStringLiteral("无人"), "999999");
    // Belongs to another partner, so it must stay out of P1's list although its staff member is
    // known.
    addContact(db(), kind, "P2", QDate(2026, 3, 3), QStringLiteral("别家"), "100001");
    const ContactQuery q = contactListQuery(kind, "P1");
    foundation::RowSet rows = foundation::openSelect(db(), q.sql, q.params);
    QStringList listed;
    while (rows.next()) listed << rows.text(QStringLiteral("lx_note")) + rows.text(QStringLiteral("u_name"));
    // One record is left of three. The staff name is not part of the contact record; it comes from
    // the staff row 100004.
    EXPECT_EQ(listed, QStringList{QStringLiteral("已定小王")});

    EXPECT_TRUE(deleteContact(db(), kind, added.id));
    EXPECT_FALSE(loadContact(db(), kind, added.id).has_value());
}

// The add dialog stores the overview's partner, today and the first active staff member; the
// modify dialog shows the record and changes only what it shows.
TEST_P(ContactsTest, DialogsAddForTheOverviewsPartnerAndModifyTheCurrentRecord)
{
    const ContactKind& kind = *GetParam().kind;
    // kind.partnerNo is a pointer to a session member, so the same line sets the customer's or the
    // supplier's overview number.
    s.*kind.partnerNo = QStringLiteral("P7");
    drive([&](QDialog& d) {
        auto& dlg = dynamic_cast<ContactDialog&>(d);
        EXPECT_EQ(dlg.comUser->count(), 2); // neither the disabled nor the nameless staff row
        EXPECT_EQ(dlg.tdate->date(), QDate(2026, 3, 9));
        // The note is still empty, so this F5 is refused with a notice and the dialog stays open.
        // The second F5, after the text is set, saves and closes it.
        QTest::keyClick(&dlg, Qt::Key_F5);
        EXPECT_TRUE(dlg.isVisible());
        dlg.tnote->setPlainText(QStringLiteral("首次拜访"));
        QTest::keyClick(&dlg, Qt::Key_F5);
    });
    EXPECT_EQ(forms->exec(QLatin1String(kind.addFormClass)), QDialog::Accepted);
    EXPECT_EQ(messages.notices, QStringList{QStringLiteral("联系内容必须填写！")});
    const qint64 id = scalar(QStringLiteral("SELECT max(id) FROM %1").arg(QLatin1String(kind.table))).toLongLong();
    EXPECT_EQ(record(kind, id), QStringLiteral("2026-03-09|首次拜访|100001|P7"));

    drive([&](QDialog& d) {
        auto& dlg = dynamic_cast<ContactDialog&>(d);
        EXPECT_EQ(dlg.comUser->currentText(), QStringLiteral("默认员工"));
        EXPECT_EQ(dlg.tnote->toPlainText(), QStringLiteral("首次拜访"));
        dlg.comUser->setCurrentIndex(dlg.comUser->findText(QStringLiteral("小王")));
        dlg.btnOK->click();
    });
    // Moves the overview on to another partner. The record must still belong to P7 at the end, so
    // the modify dialog may not take its partner from here.
    s.*kind.partnerNo = QStringLiteral("P8");
    // The modify dialog finds its record by this id, not by the overview's partner.
    s.formKey = QString::number(id);
    EXPECT_EQ(forms->exec(QLatin1String(kind.modiFormClass)), QDialog::Accepted);
    // Only the staff number differs from the record as added; date, note and partner are
    // unchanged.
    EXPECT_EQ(record(kind, id), QStringLiteral("2026-03-09|首次拜访|100004|P7"));
}

INSTANTIATE_TEST_SUITE_P(Contacts, ContactsTest,
                         ::testing::Values(ContactCase{"customer", &customerContacts}, ContactCase{"supplier", &supplierContacts}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

} // namespace tarv::test
