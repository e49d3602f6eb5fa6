#include "tests/masterdata/masterdata_fixture.h"

#include "masterdata/spxxgl_pic.h"
#include "platform/camera/camera.h"
#include "tests/support/named.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace tarv;

namespace {

// What the fake device does; the test keeps it and the dialog's camera reads it.
struct FakeDevice {
    bool available = true;
    bool busy = false;
    QImage frame; // null: the capture fails
    bool running = false;
};

class FakeCamera : public platform::Camera {
public:
    explicit FakeCamera(FakeDevice& device) : device_(device) {}
    bool available() const override { return device_.available; }
    bool busy() const override { return device_.busy; }
    QWidget* viewfinder(QWidget* parent) override
    {
        if (!view_) view_ = new QLabel(QStringLiteral("live"), parent);
        return view_;
    }
    void start() override { device_.running = true; }
    void stop() override { device_.running = false; }
    QImage capture() override { return device_.running ? device_.frame : QImage(); }

private:
    FakeDevice& device_;
    QWidget* view_ = nullptr;
};

QImage sample(QImage::Format format = QImage::Format_RGB32)
{
    QImage image(40, 30, format);
    image.fill(QColor(200, 40, 40));
    return image;
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool isJpeg(const QByteArray& bytes)
{
    return bytes.size() > 2 && quint8(bytes[0]) == 0xFF && quint8(bytes[1]) == 0xD8;
}

class PicturesTest : public test::MasterdataFixture {
protected:
    void SetUp() override
    {
        MasterdataFixture::SetUp();
        previousFactory = platform::setCameraFactory([this] { return std::make_unique<FakeCamera>(device); });
        QDir().mkpath(sourceDir());
        device.frame = sample();
    }
    void TearDown() override
    {
        platform::setCameraFactory(std::move(previousFactory));
        MasterdataFixture::TearDown();
    }

    QString sourceDir() const { return home() + QStringLiteral("/src"); }
    QString pictureDir() const { return folder->file(QStringLiteral("picture")); }
    QStringList pictureFiles() const { return QDir(pictureDir()).entryList(QDir::Files | QDir::Hidden | QDir::System); }

    // Every file under the program folder, to prove a refused name wrote nowhere.
    QStringList allFiles() const
    {
        QStringList files;
        QDirIterator it(home(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) files << it.next();
        files.sort();
        return files;
    }
    QStringList filesAddedSince(const QStringList& before) const
    {
        QStringList added;
        for (const QString& f : allFiles())
            if (!before.contains(f)) added << f;
        return added;
    }

    QString writeSource(const QString& name, const QImage& image, const char* format)
    {
        const QString path = sourceDir() + QLatin1Char('/') + name;
        EXPECT_TRUE(image.save(path, format)) << name.toStdString();
        return path;
    }

    QString writeBytes(const QString& name, const QByteArray& bytes)
    {
        const QString path = sourceDir() + QLatin1Char('/') + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // Opens the camera dialog the way the goods dialogs do, with `drive` acting as the user.
    void openCamera(const QString& key, const std::function<void(masterdata::TF_Spxxgl_Pic&)>& drive)
    {
        s.formKey = key;
        s.formResult.clear();
        dialogs.drive([&](QDialog& d) {
            auto& dialog = dynamic_cast<masterdata::TF_Spxxgl_Pic&>(d);
            dialog.show();
            drive(dialog);
            return dialog.result();
        });
        forms->exec(QStringLiteral("TF_Spxxgl_Pic"));
    }

    FakeDevice device;
    platform::CameraFactory previousFactory;
};

// savePic

struct ConvertCase {
    const char* name;
    const char* source;
    const char* format; // none: the GIF below (Qt writes no GIF)
    QImage::Format pixels;
    QSize size;
};

// One red pixel.
const QByteArray redGif = QByteArray::fromRawData("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00"
                                                  "\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3b",
                                                  35);
TARV_PRINTS_AS_NAME(ConvertCase)

class PicturesConvert : public PicturesTest, public ::testing::WithParamInterface<ConvertCase> {};

TEST_P(PicturesConvert, StoresAJpegUnderTheJpgNameAndNothingElse)
{
    const ConvertCase& c = GetParam();
    const QString src = c.format ? writeSource(QString::fromLatin1(c.source), sample(c.pixels), c.format)
                                 : writeBytes(QString::fromLatin1(c.source), redGif);

    masterdata::savePic(*folder, src, QStringLiteral("10000001.jpg"));

    EXPECT_EQ(pictureFiles(), QStringList{QStringLiteral("10000001.jpg")});
    const QByteArray stored = bytesOf(pictureDir() + QStringLiteral("/10000001.jpg"));
    EXPECT_TRUE(isJpeg(stored));
    const QImage back = QImage::fromData(stored);
    EXPECT_EQ(back.size(), c.size);
}

INSTANTIATE_TEST_SUITE_P(Pictures, PicturesConvert,
                         ::testing::Values(ConvertCase{"png", "a.png", "PNG", QImage::Format_RGB32, {40, 30}},
                                           ConvertCase{"png_with_alpha", "b.PNG", "PNG", QImage::Format_ARGB32, {40, 30}},
                                           ConvertCase{"bmp", "c.bmp", "BMP", QImage::Format_RGB32, {40, 30}},
                                           ConvertCase{"gif", "d.gif", nullptr, QImage::Format_RGB32, {1, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PicturesTest, ConvertingLeavesNoIntermediateBitmap)
{
    QDir().mkpath(pictureDir());
    writeBytes(QStringLiteral("../picture/qvd.bmp"), "left over");
    masterdata::savePic(*folder, writeSource(QStringLiteral("a.png"), sample(), "PNG"), QStringLiteral("qvd.jpg"));
    EXPECT_EQ(pictureFiles(), QStringList{QStringLiteral("qvd.jpg")});
}

TEST_F(PicturesTest, JpgIsCopiedByteForByte)
{
    QByteArray original = bytesOf(writeSource(QStringLiteral("p.jpg"), sample(), "JPG"));
    original.append("trailing bytes a re-encoding would drop");
    const QString src = writeBytes(QStringLiteral("p.jpg"), original);

    masterdata::savePic(*folder, src, QStringLiteral("HY0001.jpg"));

    EXPECT_EQ(bytesOf(pictureDir() + QStringLiteral("/HY0001.jpg")), original);
    // Saving the stored file onto itself (a goods saved again with its own picture) keeps it.
    masterdata::savePic(*folder, pictureDir() + QStringLiteral("/HY0001.jpg"), QStringLiteral("HY0001.jpg"));
    EXPECT_EQ(bytesOf(pictureDir() + QStringLiteral("/HY0001.jpg")), original);
}

TEST_F(PicturesTest, OtherExtensionsStoreNothing)
{
    for (const char* name : {"p.jpeg", "p.tif", "p"}) {
        const QString src = writeSource(QString::fromLatin1(name), sample(), "JPG");
        masterdata::savePic(*folder, src, QStringLiteral("10000001.jpg"));
        EXPECT_TRUE(pictureFiles().isEmpty()) << name;
    }
}

TEST_F(PicturesTest, UnreadableSourceThrowsAndWritesNothing)
{
    const QString sources[] = {sourceDir() + QStringLiteral("/missing.png"),
                               writeBytes(QStringLiteral("broken.png"), "not a picture"),
                               writeBytes(QStringLiteral("broken.jpg"), "not a picture either")};
    for (const QString& src : sources) {
        EXPECT_THROW(masterdata::savePic(*folder, src, QStringLiteral("10000001.jpg")), std::runtime_error) << src.toStdString();
        EXPECT_TRUE(pictureFiles().isEmpty()) << src.toStdString();
    }
}

// Names

struct NameCase {
    const char* name;
    QString goodsNo;
    bool safe;
};
TARV_PRINTS_AS_NAME(NameCase)

class PicturesName : public PicturesTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(PicturesName, OnlySafeGoodsNumbersNameAFileInsideTheFolder)
{
    const NameCase& c = GetParam();
    const std::optional<QString> file = masterdata::goodsPictureFile(*folder, c.goodsNo);
    ASSERT_EQ(file.has_value(), c.safe);
    if (c.safe) {
        EXPECT_EQ(QFileInfo(*file).absolutePath(), QFileInfo(pictureDir()).absoluteFilePath());
        EXPECT_EQ(QFileInfo(*file).fileName(), c.goodsNo + QStringLiteral(".jpg"));
    }

    const QString src = writeSource(QStringLiteral("a.png"), sample(), "PNG");
    const QStringList before = allFiles();
    if (c.safe) {
        masterdata::savePic(*folder, src, c.goodsNo + QStringLiteral(".jpg"));
        EXPECT_EQ(filesAddedSince(before), QStringList{*file});
        return;
    }
    EXPECT_THROW(masterdata::savePic(*folder, src, c.goodsNo + QStringLiteral(".jpg")), std::runtime_error);
    EXPECT_EQ(filesAddedSince(before), QStringList());
}

const QString chinese21(21, QChar(0x5546)); // 21 × "商": 63 bytes in UTF-8

INSTANTIATE_TEST_SUITE_P(
    Pictures, PicturesName,
    ::testing::Values(NameCase{"goods_number", QStringLiteral("10000001"), true},
                      NameCase{"temporary", QStringLiteral("qvd"), true},
                      NameCase{"member", QStringLiteral("HY000123"), true},
                      NameCase{"bytes_64", chinese21 + QStringLiteral("a"), true},
                      NameCase{"bytes_65", chinese21 + QStringLiteral("ab"), false},
                      NameCase{"ascii_65", QString(65, u'7'), false},
                      NameCase{"parent", QStringLiteral("../x"), false},
                      NameCase{"dots_only", QStringLiteral(".."), false},
                      NameCase{"leading_dot", QStringLiteral(".hidden"), false},
                      NameCase{"slash", QStringLiteral("a/b"), false},
                      NameCase{"backslash", QStringLiteral("a\\b"), false},
                      NameCase{"absolute", QStringLiteral("/tmp/x"), false},
                      NameCase{"tab", QStringLiteral("a\tb"), false},
                      NameCase{"newline", QStringLiteral("a\nb"), false},
                      NameCase{"nul", QString::fromUtf16(u"a\u0000b", 3), false},
                      NameCase{"empty", QString(), false}),
    [](const auto& info) { return std::string(info.param.name); });

// Camera dialog

TEST_F(PicturesTest, PhotoThenSaveWritesTheKeysFile)
{
    bool enabledOnOpen = false;
    bool shownAfterPhoto = false;
    openCamera(QStringLiteral("10000001"), [&](masterdata::TF_Spxxgl_Pic& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("采集照片"));
        enabledOnOpen = d.btnPz->isEnabled();
        d.btnPz->click();
        shownAfterPhoto = !d.picBox->pixmap().isNull();
        QTest::keyClick(d.btnPz, Qt::Key_F5);
        EXPECT_FALSE(d.isVisible());
    });

    EXPECT_TRUE(enabledOnOpen);
    EXPECT_TRUE(shownAfterPhoto);
    const QString path = pictureDir() + QStringLiteral("/10000001.jpg");
    EXPECT_EQ(s.formResult, path);
    EXPECT_TRUE(isJpeg(bytesOf(path)));
    EXPECT_FALSE(device.running); // closing frees the device
    EXPECT_TRUE(messages.notices.isEmpty());
}

TEST_F(PicturesTest, ExistingFileIsShownAndHandedBackBeforeAnyPhoto)
{
    QDir().mkpath(pictureDir());
    const QString path = pictureDir() + QStringLiteral("/10000001.jpg");
    ASSERT_TRUE(sample().save(path, "JPG"));
    const QByteArray before = bytesOf(path);

    openCamera(QStringLiteral("10000001"), [&](masterdata::TF_Spxxgl_Pic& d) {
        EXPECT_EQ(s.formResult, path);
        EXPECT_FALSE(d.picBox->pixmap().isNull());
        d.btnSave->click(); // no photo: nothing is written
    });

    EXPECT_EQ(s.formResult, path);
    EXPECT_EQ(bytesOf(path), before);
}

TEST_F(PicturesTest, ExitWithoutPhotoHandsBackNothing)
{
    openCamera(QStringLiteral("qvd"), [&](masterdata::TF_Spxxgl_Pic& d) {
        d.btnPz->click();
        QTest::keyClick(d.btnPz, Qt::Key_Escape);
    });
    EXPECT_TRUE(s.formResult.isEmpty());
    EXPECT_TRUE(pictureFiles().isEmpty());
}

struct NoCameraCase {
    const char* name;
    bool factoryGivesNone;
    bool available;
    bool busy;
    const char* text;
};
TARV_PRINTS_AS_NAME(NoCameraCase)

class PicturesNoCamera : public PicturesTest, public ::testing::WithParamInterface<NoCameraCase> {};

TEST_P(PicturesNoCamera, SaysSoAndCannotTakePhotos)
{
    const NoCameraCase& c = GetParam();
    device.available = c.available;
    device.busy = c.busy;
    if (c.factoryGivesNone) platform::setCameraFactory([] { return std::unique_ptr<platform::Camera>(); });

    openCamera(QStringLiteral("10000001"), [&](masterdata::TF_Spxxgl_Pic& d) {
        EXPECT_FALSE(d.btnPz->isEnabled());
        EXPECT_FALSE(d.labCamera->isHidden());
        EXPECT_EQ(d.labCamera->text(), QString::fromUtf8(c.text));
        d.btnSave->click();
    });

    EXPECT_FALSE(device.running);
    EXPECT_TRUE(s.formResult.isEmpty());
    EXPECT_TRUE(pictureFiles().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Pictures, PicturesNoCamera,
                         ::testing::Values(NoCameraCase{"no_device", false, false, false, masterdata::noCameraText},
                                           NoCameraCase{"no_camera_at_all", true, true, false, masterdata::noCameraText},
                                           NoCameraCase{"busy", false, true, true, masterdata::cameraBusyText}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PicturesTest, FailedCaptureSaysSoAndKeepsTheDialogOpen)
{
    device.frame = QImage();
    openCamera(QStringLiteral("10000001"), [&](masterdata::TF_Spxxgl_Pic& d) {
        d.btnPz->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(d.picBox->pixmap().isNull());
        d.btnSave->click();
    });
    EXPECT_EQ(messages.notices, QStringList{QString::fromUtf8(masterdata::cannotTakePhotoText)});
    EXPECT_TRUE(pictureFiles().isEmpty());
}

TEST_F(PicturesTest, UnsafeKeyWritesNoPhoto)
{
    const QStringList before = allFiles();
    openCamera(QStringLiteral("../10000001"), [&](masterdata::TF_Spxxgl_Pic& d) {
        d.btnPz->click();
        d.btnSave->click();
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_TRUE(s.formResult.isEmpty());
    EXPECT_EQ(messages.notices.size(), 1);
    EXPECT_EQ(filesAddedSince(before), QStringList());
}

// Viewer

TEST_F(PicturesTest, ViewerShowsTheFileOrSaysItIsMissing)
{
    QDir().mkpath(pictureDir());
    ASSERT_TRUE(sample().save(pictureDir() + QStringLiteral("/10000001.jpg"), "JPG"));
    struct Seen { bool picture; QStringList notices; };
    const auto view = [&](const QString& key) {
        messages.notices.clear();
        s.formKey = key;
        bool picture = false;
        dialogs.drive([&](QDialog& d) {
            auto& viewer = dynamic_cast<masterdata::TF_Spxxgl_Pic2&>(d);
            viewer.show();
            EXPECT_EQ(viewer.windowTitle(), QStringLiteral("图片查看"));
            picture = !viewer.picBox->pixmap().isNull();
            QTest::keyClick(viewer.picBox, Qt::Key_Escape);
            EXPECT_FALSE(viewer.isVisible());
            return viewer.result();
        });
        forms->exec(QStringLiteral("TF_Spxxgl_Pic2"));
        return Seen{picture, messages.notices};
    };

    const Seen shown = view(QStringLiteral("10000001.jpg"));
    EXPECT_TRUE(shown.picture);
    EXPECT_TRUE(shown.notices.isEmpty());
    for (const QString& key : {QStringLiteral("10000002.jpg"), QStringLiteral("../data/qvd.db")}) {
        const Seen missing = view(key);
        EXPECT_FALSE(missing.picture) << key.toStdString();
        EXPECT_EQ(missing.notices, QStringList{QString::fromUtf8(masterdata::pictureMissingText)});
    }
}

} // namespace
