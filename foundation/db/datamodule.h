#pragma once
// The data module: the connections to the open account set, the account-set catalogue and the
// workbook being imported.

#include "foundation/db/connection.h"
#include "foundation/db/dbo.h"
#include "foundation/db/programfolder.h"

#include <memory>

namespace tarv::platform {
class ExcelConnection;
}

namespace tarv::foundation {

// The account set every program works in, and the catalogue of account sets, both in data/.
inline constexpr auto accountDbFile = "qvd.db";
inline constexpr auto catalogDbFile = "codeinfo.db";

class TF_DataModule {
public:
    explicit TF_DataModule(const ProgramFolder& folder);
    ~TF_DataModule();

    // Opens data/qvd.db; a file that is not a usable database raises a DbError naming it.
    void DataModuleCreate();

    // `fileName` is a file of the data folder, never a path.
    void connectAccountDb(const QString& fileName);
    void connectCatalogDb();
    void disconnectCatalogDb();
    void connectExcel(const QString& path);
    void disconnectExcel(const QString& path = {});

    QString getCatalogScalar(const QString& sql, const SqlParams& params = {});

    const ProgramFolder& folder() const { return folder_; }
    // The file name of the account set in use, e.g. "qvd.db".
    QString currentDbFile() const { return currentDbFile_; }
    // Whether connecting created the account set's file (a fresh program folder).
    bool accountDbCreated() const { return accountDbCreated_; }

    Db ADOConn{QStringLiteral("ADOConn")};
    Db ADOConnZT{QStringLiteral("ADOConnZT")};
    // Held apart, so that the forms including this header do not compile the spreadsheet layer.
    std::unique_ptr<platform::ExcelConnection> XLSConn;

private:
    QString dataFile(const QString& fileName) const;

    ProgramFolder folder_;
    QString currentDbFile_;
    bool accountDbCreated_ = false;
};

// The program's data module, installed by the program's start-up; tests make their own.
TF_DataModule& F_DataModule();
bool hasDataModule();
void setDataModule(TF_DataModule* dataModule);

} // namespace tarv::foundation
