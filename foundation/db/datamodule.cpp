/*
 * Holds the program's database and workbook connections in one object and publishes that object
 * through a process-wide pointer. Database file names are checked and placed in the data folder
 * before a connection sees them, while workbook paths pass through unchanged. setDataModule has to
 * run before F_DataModule, which throws while nothing is installed.
 */
#include "foundation/db/datamodule.h"

#include "foundation/services/sqlfunctions.h"
#include "platform/spreadsheet/spreadsheet.h"

namespace tarv::foundation {

namespace {
TF_DataModule* current = nullptr;
}

TF_DataModule::TF_DataModule(const ProgramFolder& folder)
    : XLSConn(std::make_unique<platform::ExcelConnection>())
    , folder_(folder)
{
    // Before any connection opens: the program's statements call these functions.
    registerSqlFunctions();
}

// Defined here because unique_ptr needs the complete ExcelConnection to delete it, and the header
// only declares that class.
TF_DataModule::~TF_DataModule() = default;

void TF_DataModule::DataModuleCreate()
{
    connectAccountDb(QString::fromLatin1(accountDbFile));
}

QString TF_DataModule::dataFile(const QString& fileName) const
{
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\'))
        || fileName.startsWith(QLatin1Char('.')))
        throw DbError(QStringLiteral("帐套文件名无效：") + fileName);
    return folder_.dataDir() + QLatin1Char('/') + fileName;
}

void TF_DataModule::connectAccountDb(const QString& fileName)
{
    const QString path = dataFile(fileName);
    // The name is recorded last, so a connect that throws leaves currentDbFile_ as it was.
    accountDbCreated_ = ADOConn.connect(path);
    currentDbFile_ = fileName;
}

void TF_DataModule::connectCatalogDb()
{
    ADOConnZT.connect(dataFile(QString::fromLatin1(catalogDbFile)));
}

void TF_DataModule::disconnectCatalogDb()
{
    ADOConnZT.disconnect();
}

void TF_DataModule::connectExcel(const QString& path)
{
    XLSConn->connectExcel(path);
}

void TF_DataModule::disconnectExcel(const QString& path)
{
    XLSConn->disconnectExcel(path);
}

QString TF_DataModule::getCatalogScalar(const QString& sql, const SqlParams& params)
{
    return getScalar(ADOConnZT, sql, params);
}

TF_DataModule& F_DataModule()
{
    if (!current) throw std::logic_error("no data module installed");
    return *current;
}

bool hasDataModule()
{
    return current != nullptr;
}

// Takes no ownership: the module must outlive its installation, and nullptr uninstalls it.
void setDataModule(TF_DataModule* dataModule)
{
    current = dataModule;
}

} // namespace tarv::foundation
