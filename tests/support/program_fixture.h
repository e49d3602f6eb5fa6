#pragma once
// A fresh program folder in a temporary directory, its data module connected to a new account
// set, and the user replaced by scripted messages and dialogs.

#include "foundation/db/datamodule.h"
#include "tests/support/scripted.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace tarv::test {

class ProgramFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    foundation::Db& db() { return dm->ADOConn; }
    QString home() const { return dir.path(); }
    // Where export dialogs start: the user's documents folder of the test.
    QString documentsFolder() const { return dir.path() + QStringLiteral("/文档"); }

    QTemporaryDir dir;
    std::unique_ptr<foundation::ProgramFolder> folder;
    std::unique_ptr<foundation::TF_DataModule> dm;
    ScriptedMessages messages;
    ScriptedModal dialogs;
};

} // namespace tarv::test
