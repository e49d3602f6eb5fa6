// Express carriers and waybills: the carrier rules, the waybill a sales document proposes, the
// checks and writes, the summary, the waybill printed on its carrier's positioned template with
// the printer offsets, and the dialogs driven through their widgets.
#include "tests/masterdata/masterdata_fixture.h"

#include "foundation/db/dbo.h"
#include "masterdata/kdddy.h"
#include "masterdata/kdgs.h"
#include "masterdata/waybills.h"
#include "shell/bbsj.h"
#include "platform/report/template.h"
#include "tests/support/named.h"
#include "ui/currencyedit.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QLineEdit>
#include <QPaintEngine>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace tarv::test {

using namespace masterdata;
using platform::report::Band;
using platform::report::Object;

namespace {

// Every text drawn on a page and where its first glyph stands, in device pixels.
class TextRecorder : public QPaintEngine {
public:
    // One piece of text as the painter handed it over. The test compares whole texts, so a field
    // must arrive in one piece to be found.
    struct Item {
        QPointF at;
        QString text;
    };
    // Claiming all features keeps QPainter from emulating some of them, so text reaches
    // drawTextItem() as text.
    TextRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}
    // A false here would leave the painter inactive and nothing would be recorded.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    // State changes are ignored, so the recorded position is the one passed in, without any
    // transformation the painter may hold.
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override { items.push_back({p, item.text()}); }
    Type type() const override { return QPaintEngine::User; }

    // Filled in drawing order and not cleared between paintings, which is why drawnTexts() uses a
    // new page for each report.
    std::vector<Item> items;
};

// A page in memory that has the size of the report sheet but records text instead of colouring
// pixels.
class RecordingPage : public QPaintDevice {
public:
    // Ten dots per millimetre make the check easy to follow: a recorded x of 35 stands 3.5 mm from
    // the left edge.
    static constexpr double dotsPerMm = 10;
    explicit RecordingPage(QSizeF mm) : size_(int(mm.width() * dotsPerMm), int(mm.height() * dotsPerMm)) {}
    QPaintEngine* paintEngine() const override { return &engine; }
    // Mutable because paintEngine() is const in Qt but has to return an engine that can be written
    // to.
    mutable TextRecorder engine;

protected:
    // QPainter and the font code ask the device for its size and resolution here. The answers have
    // to fit together, or text would be laid out at a scale other than dotsPerMm.
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return size_.width();
        case PdmHeight: return size_.height();
        case PdmWidthMM: return int(size_.width() / dotsPerMm);
        case PdmHeightMM: return int(size_.height() / dotsPerMm);
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        // 10 dots per millimetre times 25.4 mm per inch gives 254 dots per inch.
        case PdmPhysicalDpiY: return 254;
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        // Qt expects this ratio as a scaled integer, so the plain 1 of the case above would be
        // read as a tiny fraction.
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    QSize size_;
};

// Draws the first page of the report at the scale of the recording page and returns its texts. The
// list is copied out because page and engine end with the function.
std::vector<TextRecorder::Item> drawnTexts(platform::report::Report& r)
{
    RecordingPage page(r.pageSize());
    QPainter p(&page);
    r.renderPage(0, p, RecordingPage::dotsPerMm);
    // The painter has to let go of the page before the recorded items are taken from it.
    p.end();
    return page.engine.items;
}

// The object of the template that prints the field.
const Object* fieldObject(const platform::report::Template& t, const QString& field)
{
    // The text of the object must be exactly the field reference, so a field printed together with
    // a label does not count. The pointer leads into the template, which has to outlive it.
    for (const Band& b : t.bands)
        for (const Object& o : b.objects)
            if (o.text == QStringLiteral("[frxDBDataset1.%1]").arg(field)) return &o;
    return nullptr;
}

// The nineteen fields a carrier's sheet has to print. The carrier number is not among them,
// because it selects the template file instead.
const QStringList waybillFields = {"kd_jjr",  "kd_src",   "kd_dwmc",     "kd_address", "kd_tele", "kd_mobile", "kd_zip",
                                   "kd_sjr",  "kd_dest",  "kd_dwmc2",    "kd_address2", "kd_tele2", "kd_mobile2", "kd_zip2",
                                   "kd_note", "kd_zl",    "kd_je",       "kd_rq",      "kd_dh"};

// A waybill whose text fields each print a value found nowhere else on the sheet.
Waybill sampleWaybill(const QString& carrier)
{
    Waybill w;
    w.kg_sn = carrier;
    // A fixed date in March 2026. The search and summary tests choose their periods around it.
    w.kd_rq = QDate(2026, 3, 14);
    w.kd_dh = QStringLiteral("DH778899");
    w.kd_zl = 2.5;
    w.kd_je = 12;
    w.kd_jjr = QStringLiteral("Jjr");
    w.kd_src = QStringLiteral("Src");
    w.kd_dwmc = QStringLiteral("Dwmc");
    w.kd_address = QStringLiteral("Address");
    w.kd_tele = QStringLiteral("T111");
    w.kd_mobile = QStringLiteral("M222");
    w.kd_zip = QStringLiteral("100001");
    w.kd_sjr = QStringLiteral("Sjr");
    w.kd_dest = QStringLiteral("Dest");
    w.kd_dwmc2 = QStringLiteral("Company");
    w.kd_address2 = QStringLiteral("Street");
    w.kd_tele2 = QStringLiteral("T333");
    w.kd_mobile2 = QStringLiteral("M444");
    w.kd_zip2 = QStringLiteral("200002");
    w.kd_note = QStringLiteral("Note");
    return w;
}

} // namespace

class WaybillsTest : public MasterdataFixture {
protected:
    void SetUp() override
    {
        // The company data is set on the session after the base class has prepared it. A new
        // waybill proposes these values as its sender.
        MasterdataFixture::SetUp();
        s.companyName = QStringLiteral("本店");
        s.companyAddress = QStringLiteral("本店地址");
        s.companyPhone = QStringLiteral("0571-1234");
    }

    // A sales document of a customer with a contact, a zone and a telephone.
    void addSalesDoc(const QString& number, double freight)
    {
        // The customer has no postcode, and the dialog tests expect that box to be empty. YFSH is
        // the short code by which the customer panel finds this row.
        execSql(db(),
                "INSERT INTO qvd_khxx (kh_sn, kh_name, kh_jm, kh_lxr, kh_tele, kh_address, kh_forbid, kt_name, z_name) "
                "VALUES ('200001', '远方商行', 'YFSH', '李四', '139000', '长街1号', 0, '批发客户', '省会地区')");
        // The customer number links the document to its receiver, and ls_yf is the freight that
        // the new waybill proposes.
        execSql(db(), "INSERT INTO qvd_lsxsd (gl_djh, kh_sn, ls_yf) VALUES (?, '200001', ?)", {number, freight});
    }

    // Saves through the same function as the dialog, with id 0 for a new waybill. A refusal is
    // reported but does not stop the test, so look at that message first when later checks fail
    // too.
    qint64 insertWaybill(const Waybill& w, const QString& salesDoc = {})
    {
        const WaybillSaved out = saveWaybill(db(), s.operatorName, w, 0, salesDoc);
        EXPECT_TRUE(out.ok()) << out.refusal.toStdString();
        return out.id;
    }

    // Opens the waybill dialog as the sales query centre does.
    void openForSalesDoc(const QString& number)
    {
        // The session carries the document number and the mode into the dialog. Both are cleared
        // afterwards so that a dialog opened later in the same test does not take them up.
        s.formKey = number;
        s.formMode = QStringLiteral("kdddy_add");
        forms->exec(QStringLiteral("TF_Kdddy_Sele"));
        s.formKey.clear();
        s.formMode.clear();
    }
};

// --- Templates and the printed page --------------------------------------------------------

TEST_F(WaybillsTest, EverySeededCarrierHasAPositionedTemplateWithEveryField)
{
    // Goes through the carriers that come with the database and checks that each has a template
    // file. A carrier added to the seed data needs its layout, and the count of 23 here has to
    // follow.
    const std::vector<Carrier> carriers = listCarriers(db());
    ASSERT_EQ(carriers.size(), 23u);
    for (const Carrier& c : carriers) {
        SCOPED_TRACE(c.kg_sn.toStdString());
        const QString file = waybillTemplateFile(dm->folder(), c.kg_sn);
        ASSERT_TRUE(QFileInfo::exists(file));
        const platform::report::Template t = platform::report::loadTemplate(file);
        // A waybill is a single sheet with fixed positions, so its template has no band that
        // repeats per row.
        EXPECT_EQ(t.band(Band::Kind::MasterData), nullptr);
        for (const QString& field : waybillFields) EXPECT_NE(fieldObject(t, field), nullptr) << field.toStdString();
    }
}

TEST_F(WaybillsTest, PrintedFieldsStandAtTheTemplatesMillimetresMovedByTheOffsets)
{
    // Prints the same waybill twice, once plain and once with offsets, and compares both with the
    // template. Carrier 1002 stands for the others here.
    const qint64 id = insertWaybill(sampleWaybill(QStringLiteral("1002")));
    WaybillReport plain(db(), dm->folder(), id);
    // In millimetres: 3.5 to the right and 2 upwards, since y grows down the page. The different
    // signs reveal swapped or inverted axes.
    const PrintOffset offset{3.5, -2};
    WaybillReport moved(db(), dm->folder(), id, offset);
    ASSERT_EQ(plain.report().pageCount(), 1);
    const auto at = drawnTexts(plain.report());
    const auto shifted = drawnTexts(moved.report());
    const platform::report::Template& t = plain.report().layout();
    const double dpmm = RecordingPage::dotsPerMm;

    // Field and text expected on paper. The date is listed in its printed form, and the other
    // texts are those of sampleWaybill().
    const std::vector<std::pair<const char*, QString>> printed = {
        {"kd_jjr", "Jjr"},       {"kd_dwmc", "Dwmc"},    {"kd_address", "Address"}, {"kd_tele", "T111"},  {"kd_sjr", "Sjr"},
        {"kd_dwmc2", "Company"}, {"kd_address2", "Street"}, {"kd_tele2", "T333"},  {"kd_mobile2", "M444"}, {"kd_zip2", "200002"},
        {"kd_note", "Note"},     {"kd_rq", "2026-03-14"}, {"kd_dh", "DH778899"}};
    // Looks for the whole text and takes the first match, which is why the values in the sample
    // must not repeat.
    auto find = [](const std::vector<TextRecorder::Item>& items, const QString& text) -> const TextRecorder::Item* {
        for (const auto& i : items)
            if (i.text == text) return &i;
        return nullptr;
    };
    for (const auto& [field, value] : printed) {
        SCOPED_TRACE(field);
        const Object* o = fieldObject(t, QString::fromLatin1(field));
        ASSERT_NE(o, nullptr);
        const TextRecorder::Item* a = find(at, value);
        const TextRecorder::Item* b = find(shifted, value);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        // Left aligned inside the box, on a baseline within it.
        EXPECT_NEAR(a->at.x() / dpmm, o->x + 0.8, 0.5);
        // The recorded y is the baseline, so it has to lie below the upper edge of the box and
        // above the lower one.
        EXPECT_GT(a->at.y() / dpmm, o->y);
        EXPECT_LT(a->at.y() / dpmm, o->y + o->height);
        // An offset of 3.5 mm is 35 dots on this page. The tolerance of 0.05 mm is half a dot and
        // leaves room for rounding.
        EXPECT_NEAR((b->at.x() - a->at.x()) / dpmm, offset.x, 0.05);
        EXPECT_NEAR((b->at.y() - a->at.y()) / dpmm, offset.y, 0.05);
    }
}

// Saving a waybill does not need a template. The error comes when the report is built, so a caller
// that prints must be ready for the exception.
TEST_F(WaybillsTest, ACarrierWithoutTemplateIsAnError)
{
    const CarrierSaved added = addCarrier(db(), QStringLiteral("新快递"));
    ASSERT_TRUE(added.ok());
    // This save has to succeed, otherwise the exception below could come from a waybill that does
    // not exist.
    const qint64 id = insertWaybill(sampleWaybill(added.kg_sn));
    EXPECT_THROW(WaybillReport(db(), dm->folder(), id), std::runtime_error);
}

// --- Carriers ------------------------------------------------------------------------------

TEST_F(WaybillsTest, CarrierNamesAreRequiredAndUnique)
{
    // Names are trimmed before they are checked: two blanks count as empty, and EMS with blanks
    // around it meets the existing EMS.
    EXPECT_EQ(addCarrier(db(), QStringLiteral("  ")).refusal, QStringLiteral("公司名称必须填写！"));
    EXPECT_EQ(addCarrier(db(), QStringLiteral(" EMS ")).refusal, QStringLiteral("公司名称已经存在！"));
    const CarrierSaved added = addCarrier(db(), QStringLiteral(" 极兔速递 "));
    ASSERT_TRUE(added.ok());
    // The seed holds 23 carriers, so the next number after them is 1024.
    EXPECT_EQ(added.kg_sn, QStringLiteral("1024"));
    EXPECT_EQ(scalar("SELECT kg_name FROM qvd_kdgs WHERE kg_sn='1024'"), QStringLiteral("极兔速递"));

    const qint64 id = scalar("SELECT id FROM qvd_kdgs WHERE kg_sn='1024'").toLongLong();
    // Renaming has its own wording for a name in use, different from the one for adding.
    EXPECT_EQ(renameCarrier(db(), id, QStringLiteral("EMS")).refusal, QStringLiteral("公司名称不能重复！"));
    EXPECT_EQ(renameCarrier(db(), id, QString()).refusal, QStringLiteral("公司名称必须填写！"));
    // A carrier may be saved under the name it already has, because the search for duplicates
    // leaves out its own row.
    EXPECT_TRUE(renameCarrier(db(), id, QStringLiteral("极兔速递")).ok()); // its own name
    EXPECT_TRUE(renameCarrier(db(), id, QStringLiteral("极兔")).ok());
    EXPECT_EQ(scalar("SELECT kg_name FROM qvd_kdgs WHERE id=?", {id}), QStringLiteral("极兔"));
}

// The list opens on carrier 1001, the one with a waybill. After the deletion that waybill must
// still be there, so code reading waybills can meet a carrier number without a carrier.
TEST_F(WaybillsTest, DeletingACarrierAsksAndLeavesItsWaybills)
{
    insertWaybill(sampleWaybill(QStringLiteral("1001")));
    drive([&](QDialog& d) {
        auto& list = dynamic_cast<TF_Kdgs&>(d);
        ASSERT_EQ(list.cxGrid1->rowCount(), 23);
        list.btnDele->click(); // answered No
        EXPECT_EQ(list.cxGrid1->rowCount(), 23);
        list.btnDele->click();
        EXPECT_EQ(list.cxGrid1->rowCount(), 22);
    });
    // Set before the list opens and used in order: the first deletion is declined and keeps 23
    // rows, the second is accepted and leaves 22.
    messages.no().yes();
    forms->exec(QStringLiteral("TF_Kdgs"));
    EXPECT_EQ(messages.questions, QStringList(2, QStringLiteral("您确定要删除该公司信息吗！")));
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_kdgs WHERE kg_sn='1001'"), QStringLiteral("0"));
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_kdd"), QStringLiteral("1"));
}

TEST_F(WaybillsTest, FormDesignOpensTheDesignerOnTheCurrentCarriersLayout)
{
    QStringList asked;
    // The designer function is replaced on the form the list will call, so the test learns the
    // file asked for and no designer window opens.
    auto* designer = forms->form<shell::TF_Bbsj>(QStringLiteral("TF_Bbsj"));
    ASSERT_NE(designer, nullptr);
    designer->designer = [&](const QString& path, const platform::report::DesignerSources&) { asked << QFileInfo(path).fileName(); };
    drive([&](QDialog& d) {
        auto& list = dynamic_cast<TF_Kdgs&>(d);
        // Moves away from the row the list opens on, so the file name shows that the current row
        // was used.
        list.cxGrid1->locate(QStringLiteral("kg_sn"), QStringLiteral("1002"));
        list.btnDesign->click();
    });
    forms->exec(QStringLiteral("TF_Kdgs"));
    // The file name is made of "kd", the carrier number and ".rpt.json".
    EXPECT_EQ(asked, QStringList{QStringLiteral("kd1002.rpt.json")});
}

// The list opens the editor twice, first for a new carrier and then for the same carrier again.
// The callback tells the two apart by the mode in the session.
TEST_F(WaybillsTest, CarrierEditorAddsAndModifiesThroughTheList)
{
    drive([&](QDialog& d) {
        if (auto* add = dynamic_cast<TF_Kdgs_Add*>(&d)) {
            if (s.formMode == u"modi") {
                EXPECT_EQ(add->tname->text(), QStringLiteral("极兔速递"));
                add->tname->setText(QStringLiteral("顺丰快递"));
                // 顺丰快递 belongs to another carrier. The refusal keeps the editor open, so a second
                // name can be entered in the same dialog.
                QTest::keyClick(add, Qt::Key_F5); // refused: another carrier's name
                add->tname->setText(QStringLiteral("极兔快运"));
            } else {
                EXPECT_TRUE(add->tname->text().isEmpty());
                add->tname->setText(QStringLiteral("极兔速递"));
            }
            // Shared by both passes: it saves the new carrier the first time and the corrected
            // name the second time.
            QTest::keyClick(add, Qt::Key_F5);
            return;
        }
        auto& list = dynamic_cast<TF_Kdgs&>(d);
        list.btnAdd->click();
        // The added carrier has become the current row. The click on modify below depends on that.
        EXPECT_EQ(list.cxGrid1->currentValue(QStringLiteral("kg_sn")).toString(), QStringLiteral("1024"));
        list.btnModi->click();
    });
    forms->exec(QStringLiteral("TF_Kdgs"));
    EXPECT_EQ(messages.notices, QStringList{QStringLiteral("公司名称不能重复！")});
    EXPECT_EQ(scalar("SELECT kg_name FROM qvd_kdgs WHERE kg_sn='1024'"), QStringLiteral("极兔快运"));
}

// --- Waybill rules -------------------------------------------------------------------------

struct RequiredCase {
    const char* name;
    // A pointer to the member that is blanked, so one test body serves six fields.
    QString Waybill::*emptied;
    const char* refusal;
};
TARV_PRINTS_AS_NAME(RequiredCase)

class WaybillsRequiredTest : public WaybillsTest, public ::testing::WithParamInterface<RequiredCase> {};

// Blanks one field of an otherwise complete waybill, so the message can be traced to that field.
TEST_P(WaybillsRequiredTest, RefusesTheFirstMissingField)
{
    Waybill w = sampleWaybill(QStringLiteral("1001"));
    // Blanks instead of an empty text, to show that they do not count as an entry.
    w.*GetParam().emptied = QStringLiteral("  ");
    const WaybillSaved out = saveWaybill(db(), s.operatorName, w, 0, {});
    EXPECT_EQ(out.refusal, QString::fromUtf8(GetParam().refusal));
    // The dialog's print button gives no message for a missing field, so this check without a text
    // must agree with the one in saveWaybill().
    EXPECT_FALSE(hasRequiredFields(w));
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_kdd"), QStringLiteral("0"));
}

// Sender and receiver each need a name, an address and a telephone. A message is worded for its
// side, so the two telephone cases also guard against a mix-up of kd_tele and kd_tele2.
INSTANTIATE_TEST_SUITE_P(Waybills, WaybillsRequiredTest, ::testing::Values(
    RequiredCase{"sender", &Waybill::kd_jjr, "寄件人必须填写！"},
    RequiredCase{"sender_address", &Waybill::kd_address, "寄件地址必须填写！"},
    RequiredCase{"sender_phone", &Waybill::kd_tele, "寄件人联系电话必须填写！"},
    RequiredCase{"receiver", &Waybill::kd_sjr, "收件人必须填写！"},
    RequiredCase{"receiver_address", &Waybill::kd_address2, "收件人联系地址必须填写！"},
    RequiredCase{"receiver_phone", &Waybill::kd_tele2, "收件人联系电话必须填写！"}),
    [](const auto& info) { return std::string(info.param.name); });

// The first save links the waybill to a sales document, and the second passes no document at all.
// The link must survive, since the dialog uses it to find the waybill of a document again.
TEST_F(WaybillsTest, SavedTextsAreTrimmedAndSanitizedAndCarryTheOperator)
{
    Waybill w = sampleWaybill(QStringLiteral("1003"));
    w.kd_note = QStringLiteral("  易碎  ");
    const qint64 id = insertWaybill(w, QStringLiteral("XS2603140001"));
    EXPECT_EQ(scalar("SELECT kd_note || '|' || kd_rq || '|' || gl_djh || '|' || a_name FROM qvd_kdd WHERE id=?", {id}),
              QStringLiteral("易碎|2026-03-14|XS2603140001|") + s.operatorName);
    // Modifying keeps the sales document.
    w.kd_dh = QStringLiteral("NEW1");
    ASSERT_TRUE(saveWaybill(db(), s.operatorName, w, id, {}).ok());
    EXPECT_EQ(scalar("SELECT kd_dh || '|' || gl_djh FROM qvd_kdd WHERE id=?", {id}), QStringLiteral("NEW1|XS2603140001"));
}

// Two waybills to the same company and one to another, all with carrier 1002, give two rows. The
// first counts 2 waybills and adds 10 and 12 to 22.
TEST_F(WaybillsTest, SummaryGroupsByCarrierAndReceivingCompany)
{
    for (double freight : {10.0, 12.0}) {
        Waybill w = sampleWaybill(QStringLiteral("1002"));
        w.kd_je = freight;
        insertWaybill(w);
    }
    Waybill other = sampleWaybill(QStringLiteral("1002"));
    other.kd_dwmc2 = QStringLiteral("Other");
    insertWaybill(other);
    // The search key is empty, and the whole of March covers the sample date of the 14th.
    const Statement st = waybillSummaryStatement({{}, QDate(2026, 3, 1), QDate(2026, 3, 31)});
    foundation::RowSet rows = foundation::openSelect(db(), st.text, st.values);
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.text("kd_dwmc2"), QStringLiteral("Company"));
    EXPECT_EQ(rows.integer("kd_sl"), 2);
    EXPECT_DOUBLE_EQ(rows.number("kd_je"), 22);
    // The waybill stores just the carrier number, so the name has to come from the carrier table.
    EXPECT_EQ(rows.text("kg_name"), QStringLiteral("顺丰快递"));
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.text("kd_dwmc2"), QStringLiteral("Other"));
    EXPECT_FALSE(rows.next());
}

// One search with the number of waybills it should find.
struct SearchCase {
    const char* name;
    const char* key;
    // Both "-1" and an empty text mean no restriction to a carrier.
    const char* carrier;
    // Both days belong to the period.
    QDate from, to;
    int rows;
};
TARV_PRINTS_AS_NAME(SearchCase)

class WaybillsSearchTest : public WaybillsTest, public ::testing::WithParamInterface<SearchCase> {};

// Two waybills differ in carrier, date, number and receiver address, so a case can pick out one of
// them: the first is dated the 14th with carrier 1001, the second the 31st with carrier 1002.
TEST_P(WaybillsSearchTest, ListsByKeyPeriodAndCarrier)
{
    Waybill a = sampleWaybill(QStringLiteral("1001"));
    insertWaybill(a);
    Waybill b = sampleWaybill(QStringLiteral("1002"));
    b.kd_rq = QDate(2026, 3, 31);
    b.kd_dh = QStringLiteral("ZZ1");
    b.kd_address2 = QStringLiteral("North road");
    insertWaybill(b);
    const SearchCase& c = GetParam();
    const Statement st = waybillListStatement({QString::fromUtf8(c.key), c.from, c.to, QString::fromLatin1(c.carrier)});
    foundation::RowSet rows = foundation::openSelect(db(), st.text, st.values);
    int n = 0;
    while (rows.next()) ++n;
    EXPECT_EQ(n, c.rows);
}

// The key " zz1 " finds ZZ1, so it is trimmed and compared without regard to case. The key z_1
// finds nothing: as a LIKE wildcard the underscore would match the second Z, so it has to be
// escaped. A period of just the 31st still finds the waybill of that day, and April finds neither.
INSTANTIATE_TEST_SUITE_P(Waybills, WaybillsSearchTest, ::testing::Values(
    SearchCase{"all", "", "-1", QDate(2026, 3, 1), QDate(2026, 3, 31), 2},
    SearchCase{"last_day_included", "", "", QDate(2026, 3, 31), QDate(2026, 3, 31), 1},
    SearchCase{"before_the_period", "", "-1", QDate(2026, 4, 1), QDate(2026, 4, 30), 0},
    SearchCase{"by_number", " zz1 ", "-1", QDate(2026, 3, 1), QDate(2026, 3, 31), 1},
    SearchCase{"by_receiver_address", "north", "-1", QDate(2026, 3, 1), QDate(2026, 3, 31), 1},
    SearchCase{"underscore_is_a_character", "z_1", "-1", QDate(2026, 3, 1), QDate(2026, 3, 31), 0},
    SearchCase{"by_carrier", "", "1001", QDate(2026, 3, 1), QDate(2026, 3, 31), 1}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The dialogs ---------------------------------------------------------------------------

TEST_F(WaybillsTest, ANewWaybillForASalesDocTakesItsFreightAndCustomer)
{
    // The freight of 8.5 has to appear in the dialog and later in the saved row.
    addSalesDoc(QStringLiteral("XS2603140001"), 8.5);
    drive([&](QDialog& d) {
        auto& w = dynamic_cast<TF_Kdddy_Sele&>(d);
        EXPECT_FALSE(w.isModifying());
        EXPECT_EQ(w.comKdgs->currentText(), QStringLiteral("EMS"));
        // The last entry is no carrier but the way to the carrier list. Code that reads the box
        // has to leave it out.
        EXPECT_EQ(w.comKdgs->itemText(w.comKdgs->count() - 1), QString::fromUtf8(newCarrierItem));
        EXPECT_EQ(w.kd_rq->date(), QDate::currentDate());
        EXPECT_DOUBLE_EQ(w.kd_je->value(), 8.5);
        EXPECT_DOUBLE_EQ(w.kd_zl->value(), 0);
        EXPECT_EQ(w.kd_dwmc->text(), QStringLiteral("本店"));
        EXPECT_EQ(w.kd_address->text(), QStringLiteral("本店地址"));
        EXPECT_EQ(w.kd_tele->text(), QStringLiteral("0571-1234"));
        // The session has one telephone number for the company, and it fills both boxes. The
        // customer's number is used twice in the same way further down.
        EXPECT_EQ(w.kd_mobile->text(), QStringLiteral("0571-1234"));
        EXPECT_EQ(w.kd_sjr->text(), QStringLiteral("李四"));
        EXPECT_EQ(w.kd_dest->text(), QStringLiteral("省会地区"));
        EXPECT_EQ(w.kd_dwmc2->text(), QStringLiteral("远方商行"));
        EXPECT_EQ(w.kd_address2->text(), QStringLiteral("长街1号"));
        EXPECT_EQ(w.kd_tele2->text(), QStringLiteral("139000"));
        EXPECT_EQ(w.kd_mobile2->text(), QStringLiteral("139000"));
        EXPECT_TRUE(w.kd_zip2->text().isEmpty());
        // The company's name goes to the company box and the sender stays empty, so this first
        // save is refused and the dialog remains open with its entries.
        QTest::keyClick(&w, Qt::Key_F5); // no sender yet
        w.kd_jjr->setText(QStringLiteral("张三"));
        w.kd_dh->setText(QStringLiteral("EMS0001"));
        QTest::keyClick(&w, Qt::Key_F5);
        EXPECT_FALSE(w.isVisible());
    });
    openForSalesDoc(QStringLiteral("XS2603140001"));
    EXPECT_EQ(messages.notices, QStringList{QStringLiteral("寄件人必须填写！")});
    EXPECT_EQ(scalar("SELECT kg_sn || '|' || kd_dh || '|' || kd_je || '|' || gl_djh || '|' || kd_sjr FROM qvd_kdd"),
              QStringLiteral("1001|EMS0001|8.5|XS2603140001|李四"));
}

// A waybill is already linked to the document, so opening for it again loads that waybill instead
// of proposing a new one. Printing then saves the changes, prints and closes the dialog.
TEST_F(WaybillsTest, OpeningForTheSameSalesDocAgainModifiesAndPrintsItsWaybill)
{
    addSalesDoc(QStringLiteral("XS2603140002"), 5);
    Waybill first = sampleWaybill(QStringLiteral("1004"));
    const qint64 id = insertWaybill(first, QStringLiteral("XS2603140002"));
    // The folder and the PDF in it are removed when the test ends.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("waybill.pdf"));
    int prints = 0;
    drive([&](QDialog& d) {
        auto& w = dynamic_cast<TF_Kdddy_Sele&>(d);
        EXPECT_TRUE(w.isModifying());
        EXPECT_EQ(w.waybillId(), id);
        EXPECT_EQ(w.kd_sjr->text(), QStringLiteral("Sjr")); // the waybill's, not the customer's
        EXPECT_EQ(w.comKdgs->currentText(), QStringLiteral("申通快递"));
        // Takes the place of the printer: the report is written to a PDF and the result is passed
        // back, so the dialog goes on as after a real print.
        w.setPrintRunner([&](platform::report::Report& r, bool withDialog) {
            ++prints;
            EXPECT_FALSE(withDialog);
            EXPECT_EQ(QFileInfo(r.path()).fileName(), QStringLiteral("kd1004.rpt.json"));
            return r.exportPdf(pdf);
        });
        w.kd_tele2->clear();
        // No notice is expected either, and the print count of 1 at the end confirms that this
        // click did not reach the runner.
        w.btnPrint->click(); // a required field is empty: nothing happens
        EXPECT_TRUE(w.isVisible());
        w.kd_tele2->setText(QStringLiteral("T999"));
        w.kd_dh->setText(QStringLiteral("ST4242"));
        w.btnPrint->click();
        EXPECT_FALSE(w.isVisible());
    });
    openForSalesDoc(QStringLiteral("XS2603140002"));
    EXPECT_TRUE(messages.notices.isEmpty());
    EXPECT_EQ(prints, 1);
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_kdd"), QStringLiteral("1"));
    // The new number and telephone are in the table, so printing stored the entries as well as
    // putting them on paper.
    EXPECT_EQ(scalar("SELECT kd_dh || '|' || kd_tele2 FROM qvd_kdd WHERE id=?", {id}), QStringLiteral("ST4242|T999"));
    ASSERT_TRUE(QFileInfo(pdf).size() > 0);
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // Reading the text back needs an external program. The skip comes last, after the checks that
    // work without it.
    if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext not installed";
    QProcess p;
    // The dash makes pdftotext write to standard output instead of a file.
    p.start(pdftotext, {pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished());
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("ST4242")));
    EXPECT_TRUE(text.contains(QStringLiteral("T999")));
}

TEST_F(WaybillsTest, ACarrierAddedOnTheWayIsChosenAndTheEntriesStay)
{
    // Serves three dialogs that open inside one another: the waybill, the carrier list and the
    // carrier editor. The entries are made before the list opens, because the point is that they
    // survive the refill of the carrier box.
    drive([&](QDialog& d) {
        if (auto* add = dynamic_cast<TF_Kdgs_Add*>(&d)) {
            add->tname->setText(QStringLiteral("极兔速递"));
            add->btnSave->click();
            return;
        }
        if (auto* list = dynamic_cast<TF_Kdgs*>(&d)) {
            list->btnAdd->click();
            list->btnOK->click();
            return;
        }
        auto& w = dynamic_cast<TF_Kdddy_Sele&>(d);
        w.kd_jjr->setText(QStringLiteral("张三"));
        w.kd_sjr->setText(QStringLiteral("王五"));
        w.kd_address2->setText(QStringLiteral("西路2号"));
        w.kd_tele2->setText(QStringLiteral("137"));
        // Choosing the last entry opens the carrier list, and the line returns when the list is
        // closed. The new carrier must then be chosen.
        w.comKdgs->setCurrentIndex(w.comKdgs->count() - 1); // 增加新公司.....
        EXPECT_EQ(w.comKdgs->currentText(), QStringLiteral("极兔速递"));
        EXPECT_EQ(w.kd_sjr->text(), QStringLiteral("王五"));
        EXPECT_FALSE(w.isModifying());
        // Sender address and telephone were not typed in. They come from the company data set in
        // SetUp(), which lets the required fields pass.
        w.btnSave->click();
    });
    s.formMode = QStringLiteral("kdddy_add");
    forms->exec(QStringLiteral("TF_Kdddy_Sele"));
    s.formMode.clear();
    // The dialog was opened without a document number, so the link is empty. The carrier number is
    // the one just given to the new carrier.
    EXPECT_EQ(scalar("SELECT kg_sn || '|' || kd_sjr || '|' || coalesce(gl_djh, '') FROM qvd_kdd"), QStringLiteral("1024|王五|"));
}

TEST_F(WaybillsTest, LeavingTheCarrierListWithoutChoiceLeavesTheBoxEmpty)
{
    drive([&](QDialog& d) {
        if (dynamic_cast<TF_Kdgs*>(&d)) return; // 退出
        auto& w = dynamic_cast<TF_Kdddy_Sele&>(d);
        w.comKdgs->setCurrentIndex(w.comKdgs->count() - 1);
        // An index of -1 keeps the entry for a new carrier from standing there as if it were a
        // choice.
        EXPECT_EQ(w.comKdgs->currentIndex(), -1);
    });
    s.formMode = QStringLiteral("kdddy_add");
    forms->exec(QStringLiteral("TF_Kdddy_Sele"));
    s.formMode.clear();
    EXPECT_EQ(dialogs.shown, (QStringList{"TF_Kdddy_Sele", "TF_Kdgs"}));
}

// The two panels fill the receiver from different sources: the first from an earlier waybill, the
// second from the customer table, where addSalesDoc() has put a customer.
TEST_F(WaybillsTest, PickersCopyARecentReceiverOrACustomer)
{
    Waybill earlier = sampleWaybill(QStringLiteral("1001"));
    insertWaybill(earlier);
    addSalesDoc(QStringLiteral("XS2603140003"), 0);
    drive([&](QDialog& d) {
        auto& w = dynamic_cast<TF_Kdddy_Sele&>(d);
        w.btnRecent->click();
        ASSERT_TRUE(w.recentShown());
        // While the panel is open, the text typed into the receiver box filters its rows.
        QTest::keyClicks(w.kd_sjr, QStringLiteral("nobody"));
        EXPECT_EQ(w.gridRecent->rowCount(), 0);
        w.kd_sjr->clear();
        // The receiver is called Sjr, so "Stre" can match just the address "Street".
        QTest::keyClicks(w.kd_sjr, QStringLiteral("Stre")); // the address matches
        ASSERT_EQ(w.gridRecent->rowCount(), 1);
        w.gridRecent->setCurrentRow(0);
        QTest::keyClick(&w, Qt::Key_F5);
        EXPECT_FALSE(w.recentShown());
        EXPECT_TRUE(w.isVisible()); // F5 served the panel, not the save
        EXPECT_EQ(w.kd_sjr->text(), QStringLiteral("Sjr"));
        EXPECT_EQ(w.kd_zip2->text(), QStringLiteral("200002"));

        w.btnCustomer->click();
        ASSERT_TRUE(w.customerShown());
        QTest::keyClicks(w.tkh, QStringLiteral("YFSH"));
        ASSERT_EQ(w.gridCustomer->rowCount(), 1);
        w.gridCustomer->setCurrentRow(0);
        w.btnCustomerOK->click();
        EXPECT_FALSE(w.customerShown());
        EXPECT_EQ(w.kd_sjr->text(), QStringLiteral("李四"));
        EXPECT_EQ(w.kd_dest->text(), QStringLiteral("省会地区"));
        EXPECT_EQ(w.kd_mobile2->text(), QStringLiteral("139000"));
        // The customer has no postcode, and the 200002 left by the first choice must not remain
        // beside the new address.
        EXPECT_TRUE(w.kd_zip2->text().isEmpty());
    });
    s.formMode = QStringLiteral("kdddy_add");
    forms->exec(QStringLiteral("TF_Kdddy_Sele"));
    s.formMode.clear();
    // Still the one waybill written at the start: choosing a receiver fills boxes and saves
    // nothing.
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_kdd"), QStringLiteral("1"));
}

TEST_F(WaybillsTest, ListModifiesAndDeletesItsWaybills)
{
    Waybill w = sampleWaybill(QStringLiteral("1001"));
    // The list opens with a period around the current day, so the fixed date of the sample could
    // fall outside it.
    w.kd_rq = QDate::currentDate();
    const qint64 id = insertWaybill(w);
    drive([&](QDialog& d) {
        if (auto* sele = dynamic_cast<TF_Kdddy_Sele*>(&d)) {
            EXPECT_TRUE(sele->isModifying());
            // From the list, the id of the waybill travels in formGoodsNo, a session field whose
            // name speaks of goods.
            EXPECT_EQ(s.formGoodsNo, QString::number(id));
            sele->kd_dh->setText(QStringLiteral("CHANGED"));
            sele->btnSave->click();
            return;
        }
        auto& list = dynamic_cast<TF_Kdddy&>(d);
        const QDate today = QDate::currentDate();
        // The period starts on the first day of the previous month: opened on 14 March, it begins
        // on 1 February.
        EXPECT_EQ(list.criteria().from, QDate(today.year(), today.month(), 1).addMonths(-1));
        EXPECT_EQ(list.comKdgs->currentText(), QString::fromUtf8(allCarriersItem));
        ASSERT_EQ(list.cxGrid1->rowCount(), 1);
        list.btnModi->click();
        // The list has read its rows again after the editor closed, otherwise the old number would
        // still be shown.
        EXPECT_EQ(list.cxGrid1->currentValue(QStringLiteral("kd_dh")).toString(), QStringLiteral("CHANGED"));
        list.btnDele->click();
        EXPECT_EQ(list.cxGrid1->rowCount(), 0);
        // With no row left there is nothing to modify, so the button is switched off.
        EXPECT_FALSE(list.btnModi->isEnabled());
    });
    messages.yes();
    forms->exec(QStringLiteral("TF_Kdddy"));
    EXPECT_EQ(messages.questions, QStringList{QStringLiteral("您确定要删除当前信息吗！")});
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_kdd"), QStringLiteral("0"));
    // The list sets the mode for the editor and has to clear it again, or the next dialog would
    // start in the wrong one.
    EXPECT_TRUE(s.formMode.isEmpty());
}

} // namespace tarv::test
