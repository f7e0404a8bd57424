#include "tests/servers/Servers.h"

#include "ConsoleFixture.h"
#include "dbaccess/CAConnect.h"
#include "dbaccess/CARecordset.h"
#include "schema/Schema.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

namespace {

/// The main job on each engine, with texts that hold what engines take for their own.
class ServersTest : public ConsoleFixture, public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        ConsoleFixture::SetUp();
        m_options.environment["QVADMIN_DB"] =
            GetParam() == std::string("sqlite") ? "sqlite:" + Path("directory.db") : servers::NewDatabase(GetParam());
        Init();
    }

    /// All columns of a user but id and login name, as texts.
    std::map<std::string, std::string> RowOf(const std::string& login)
    {
        CAConnect conn;
        conn.Open(m_options.environment["QVADMIN_DB"].c_str());
        std::map<std::string, std::string> values;
        for (const std::string& column :
             std::ranges::find(schema::Tables(), "qv_User", &schema::TableColumns::name)->columns) {
            CARecordset row;
            row.Open(("SELECT " + column + " FROM qv_User WHERE Col_LoginName = '" + login + "'").c_str(), &conn,
                     adbcCursorStatic, adbcLockOptimistic, adbcCommandTable);
            CString text;
            values[column] = row.GetValue(1, text, true) ? std::string(text.View()) : "NULL";
        }
        values.erase("Col_ID");
        values.erase("Col_LoginName");
        return values;
    }
};

TEST_P(ServersTest, PeopleAreImportedWithTheirDepartmentsAndDrawn)
{
    WriteFile("p.csv", "login,name,department\namy,Amy O'Neil\\,Sales/North\nJos\xC3\xA9,Jos\xC3\xA9,Service\n");
    Done({"view", "create", R"(Com'pany\)"});
    Done({"user", "import", "p.csv", "--departments", R"(Com'pany\)"});
    const std::string tree = Done({"group", "tree", "--users"});
    EXPECT_THAT(tree, HasSubstr(R"(Com'pany\ (0, 2 below))"));
    EXPECT_THAT(tree, HasSubstr(R"(amy: Amy O'Neil\)"));
    const ChildResult again = Run({"user", "import", "p.csv", "--departments", R"(Com'pany\)", "--update"});
    EXPECT_THAT(again.err, HasSubstr("0 created, 0 updated, 2 unchanged, 0 already there, 0 failed"));
    EXPECT_EQ(Run({"user", "create", "JOS\xC3\x89"}).exit, 4); // taken, in other letters
}

// The import writes rows of its own, many at a time; `user create` has the module write one.
TEST_P(ServersTest, ImportedPeopleAreStoredLikeCreatedOnes)
{
    WriteFile("p.csv", "login,name,email,sex,birthday,sort_index,locked,user_data\n"
                       "amy,Amy O'Neil\\,a@b.c,2,1989-11-28,7,1,x\nrory,Rory,,,,,,\n");
    Done({"user", "import", "p.csv", "--allow-privileges"});
    Done({"user", "create", "amy2", "--name", "Amy O'Neil\\", "--email", "a@b.c", "--sex", "2", "--birthday",
          "1989-11-28", "--sort-index", "7", "--locked", "--user-data", "x"});
    Done({"user", "create", "rory2", "--name", "Rory"});
    EXPECT_EQ(RowOf("amy"), RowOf("amy2"));
    EXPECT_EQ(RowOf("rory"), RowOf("rory2"));
    EXPECT_EQ(RowOf("rory").at("Col_Birthday"), "NULL");
}

TEST_P(ServersTest, ARoleARightAndAPasswordWork)
{
    Done({"user", "create", "amy"});
    Done({"role", "default", "--create"});
    Done({"role", "create", R"(Ed'it\ors)"});
    Done({"role", "add", R"(Ed'it\ors)", "amy"});
    Done({"right", "grant", R"(role:Ed'it\ors)", R"(Mes'sages\)", "Size", "50"});
    EXPECT_THAT(Done({"right", "explain", "amy", R"(Mes'sages\)", "Size", "--limit"}), HasSubstr("has the limit 50"));
    EXPECT_EQ(RunWith("ge'h\\eim\n", {"user", "password", "set", "amy", "--password-stdin"}).exit, 0);
    EXPECT_EQ(RunWith("ge'h\\eim\n", {"user", "password", "check", "amy", "--password-stdin"}).out, "true\n");
    EXPECT_EQ(RunWith("geheim\n", {"user", "password", "check", "amy", "--password-stdin"}).exit, 3);
    Done({"user", "delete", "amy", "--yes"});
    EXPECT_THAT(Done({"role", "members", R"(Ed'it\ors)", "-o", "csv"}), Not(HasSubstr("amy")));
}

TEST_P(ServersTest, DocumentsPlansAddInsAndSettingsKeepTheirTexts)
{
    Done({"user", "create", "amy"});
    Done({"docroot", "create", "Main", "--path", R"(C:\da'ta\x)", "--type", "1"});
    EXPECT_THAT(Done({"docroot", "list"}), HasSubstr(R"(C:\da'ta\x)"));
    Done({"folder", "create", R"(/Main/Let'ters\\/2024)", "--parents"});
    EXPECT_THAT(Done({"folder", "tree"}), HasSubstr(R"(Let'ters\ (id 1))"));
    Done({"folder", "delete", R"(/Main/Let'ters\\)", "--recursive", "--yes"});
    Done({"plan", "create", "Nightly", "--data", R"(a'b\)"});
    Done({"plan", "assign", "Nightly", "user:amy"});
    EXPECT_THAT(Done({"plan", "of", "user:amy"}), HasSubstr("Nightly"));
    Done({"addin", "create", R"(Cal'\)", "--type", "1", "--data", R"(x'\y)"});
    EXPECT_THAT(Done({"addin", "show", R"(Cal'\)"}), HasSubstr(R"(x'\y)"));
    Done({"package", "install", "Tools", "--version", "3"});
    Done({"package", "remove", "Tools", "--yes"});
    Done({"setting", "set", "X", R"(a'b\)", "--genre", "G"});
    EXPECT_THAT(Done({"setting", "list"}), HasSubstr(R"(a'b\)"));
    Done({"message", "purge", "--keep-days", "3", "--yes"});
    Done({"message", "sweep", "--yes"});
    EXPECT_THAT(Done({"message", "stats"}), HasSubstr("messages"));
    Done({"board", "list"});
}

TEST_P(ServersTest, AWriteThatIsRefusedSaysWhyWhereTheRecordKeepsThatToItself)
{
    Done({"user", "create", "amy"});
    const std::map<std::string, std::pair<std::string, std::string>> refusals = {
        {"sqlite", {"?mode=ro", "readonly"}},
        {"postgresql", {"&options=-c%20default_transaction_read_only%3Don", "read-only transaction"}},
        {"mariadb", {"", "not today"}},
    };
    const auto& [option, reason] = refusals.at(GetParam());
    if (GetParam() == std::string("mariadb")) {
        for (const char* event : {"UPDATE ON qv_User", "INSERT ON qv_Role", "INSERT ON Tab_Doc_Root"}) {
            Execute("CREATE TRIGGER refuse_" + std::string(event).substr(10) + " BEFORE " + event +
                    " FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'not today'");
        }
    }
    m_options.environment["QVADMIN_DB"] += option;
    const std::string text(100, 'x');
    for (const auto& command : {std::vector<std::string>{"user", "set", "amy", "--title", text},
                                {"role", "create", text},
                                {"docroot", "create", "Main", "--path", text, "--type", "1"}}) {
        const ChildResult result = Run(command);
        EXPECT_EQ(result.exit, 6) << result.err;
        EXPECT_THAT(result.err, AllOf(HasSubstr(reason), Not(HasSubstr(".cpp"))));
    }
}

TEST_P(ServersTest, TextsThatAreTooLongAreFoundByADryRunAndBeforeTheyAreWritten)
{
    const bool hasLimits = GetParam() == std::string("mariadb");
    std::string most; // letters of two bytes
    for (int i = 0; i < 255; ++i) {
        most += "\xC3\xA9";
    }
    WriteFile("p.csv", "login,note,department\namy," + most + ",Sales\nrory," + most + "e,Sales\nkim,," + most + "\n" +
                           std::string(129, 'x') + ",,\n");
    for (const auto& [option, exit] : {std::pair{"--dry-run", 8}, std::pair{"--result=out.csv", 7}}) {
        const ChildResult result = Run({"user", "import", "p.csv", "--departments", "Main", "--make-view", option});
        EXPECT_EQ(result.exit, hasLimits ? exit : 0) << result.err;
        if (hasLimits) {
            EXPECT_THAT(result.err, AllOf(HasSubstr("p.csv:3: note has 256 characters, this database takes 255\n"),
                                          HasSubstr("has 255 characters, this database takes 128\n"),
                                          HasSubstr("p.csv:5: login has 129 characters, this database takes 128\n"),
                                          HasSubstr(" 1 created, "), HasSubstr("1 group and the view /Main\n")));
        }
    }
    const std::string text(300, 'x');
    for (const auto& [command, sentence] :
         {std::pair{std::vector<std::string>{"user", "set", "amy", "--title", text}, "title has 300 characters"},
          {{"user", "create", "zoe", "--note", text}, "note has 300 characters, this database takes 255"},
          {{"right", "grant", "user:amy", text, "send", "1"}, "the genre has 300"},
          {{"user", "rename", "amy", text}, "login has 300"},
          {{"group", "create", "/Main/" + text}, "the name has 300 characters, this database takes 128"},
          {{"view", "create", text}, "the name has 300"},
          {{"role", "create", text}, "the name has 300"},
          {{"docroot", "create", "Main", "--path", text, "--type", "1"}, "the path has 300 characters, this database"},
          {{"docroot", "create", text, "--path", "/x", "--type", "1"}, "the name has 300"},
          {{"plan", "create", text}, "the name has 300"},
          {{"plan", "create", "Nightly", "--description", text}, "the description has 300"},
          {{"addin", "create", text, "--type", "1"}, "the name has 300"},
          {{"package", "install", text, "--version", "1"}, "the name has 300"},
          {{"setting", "set", text, "x", "--genre", "G"}, "the name has 300"},
          {{"doclog", "add", "1", "1", text, "x"}, "the type has 300"}}) {
        const ChildResult result = Run(command);
        EXPECT_EQ(result.exit, hasLimits ? 2 : 0) << result.err;
        EXPECT_THAT(result.err, HasSubstr(hasLimits ? sentence : ""));
    }
}

TEST_P(ServersTest, ADryRunNeedsNoRightToWrite)
{
    Done({"view", "create", "Main"});
    const std::string url = m_options.environment["QVADMIN_DB"];
    WriteFile("p.csv", "login,department\namy,Sales\n");
    const std::vector<std::string> dryRun = {"user", "import", "p.csv", "--departments", "Main", "--dry-run"};
    EXPECT_THAT(Run(dryRun).err, Not(HasSubstr("warning")));
    const std::string engine = GetParam();
    if (engine == "postgresql") {
        Execute("DROP ROLE IF EXISTS qv_reader");
        Execute("CREATE ROLE qv_reader LOGIN");
        Execute("GRANT SELECT ON ALL TABLES IN SCHEMA public TO qv_reader");
        m_options.environment["QVADMIN_DB"] += "&options=-c%20role%3Dqv_reader";
    } else if (engine == "mariadb") {
        Execute("CREATE OR REPLACE USER 'qv_reader'@'%' IDENTIFIED BY 'secret'");
        const std::size_t begin = url.rfind('/', url.find('?')) + 1;
        const std::string database = url.substr(begin, url.find('?') - begin);
        Execute("GRANT SELECT ON " + database + ".* TO 'qv_reader'@'%'");
        m_options.environment["QVADMIN_DB"] =
            "mysql://qv_reader:secret@127.0.0.1:" + servers::TheMariadb().port + "/" + database;
    } else {
        m_options.environment["QVADMIN_DB"] += "?mode=ro";
    }
    const ChildResult result = Run(dryRun);
    EXPECT_EQ(result.exit, 0) << result.err;
    EXPECT_THAT(result.err,
                AllOf(HasSubstr("1 created, "), HasSubstr("\nwarning: this account cannot add and change")));
    m_options.environment["QVADMIN_DB"] = url;
    if (engine == "postgresql") {
        Execute("DROP OWNED BY qv_reader");
        Execute("DROP ROLE qv_reader");
    } else if (engine == "mariadb") {
        Execute("DROP USER 'qv_reader'@'%'");
    }
}

TEST_P(ServersTest, DepartmentsFollowTheirGroups)
{
    WriteFile("p.csv", "login,department\namy,Sales/North\nrory,sales\nkim,Service\n");
    Done({"user", "import", "p.csv", "--departments", "Main", "--make-view"});
    EXPECT_THAT(Run({"group", "rename", "/Main/Sales", R"(Com'pany\)"}).err,
                HasSubstr("the department of 2 people was changed with it"));
    EXPECT_THAT(Run({"group", "move", R"(/Main/Com'pany\\/North)", "/Main/Service"}).err,
                HasSubstr("the department of 1 person was changed with it"));
    WriteFile("again.csv", "login,department\namy,Service/North\nrory,Com'pany\\\\\nkim,Service\n");
    EXPECT_THAT(Run({"user", "import", "again.csv", "--departments", "Main", "--update"}).err,
                HasSubstr("0 created, 0 updated, 3 unchanged, 0 already there, 0 failed"));
    EXPECT_THAT(Run({"group", "delete", "/Main/Service", "--recursive", "--yes"}).err,
                HasSubstr("the department of 2 people was changed with it"));
    EXPECT_EQ(Done({"user", "list", "-o", "plain", "--match", "kim"}), "3\tkim\tkim\t0\t\t\t\t\tfalse\n");
}

TEST_P(ServersTest, UsersAreListedInTheSameOrderOnEveryEngine)
{
    // Not what a language's rules for letters would make of it.
    const std::vector<std::string> ordered = {"#",
                                              "A-b",
                                              "ab",
                                              "amy",
                                              "a_b",
                                              "Rory",
                                              "zoe",
                                              "\xC3\x85sa",
                                              "\xC3\xA9mile",
                                              "\xC5\xBB\xC3\xB3\xC5\x82w",
                                              "\xC5\xBC\xC3\xB3\xC5\x82wi",
                                              "\xE7\x8E\x8B",
                                              "\xF0\x9F\x98\x80"};
    std::string file = "login\n";
    std::string expected;
    for (const std::string& login : ordered) {
        file.insert(6, login + "\n");
        expected += login + "\n";
    }
    WriteFile("p.csv", file);
    Done({"user", "import", "p.csv"});
    Done({"view", "create", "Main"});
    std::vector<std::string> add = {"member", "add", "/Main"};
    add.insert(add.end(), ordered.begin(), ordered.end());
    Done(add);
    for (const auto& words :
         {std::vector<std::string>{"user", "list", "-o", "jsonl"}, {"member", "list", "/Main", "-o", "jsonl"}}) {
        std::istringstream lines(Done(words));
        std::string logins;
        for (std::string line; std::getline(lines, line);) {
            logins += nlohmann::json::parse(line)["login"].get<std::string>() + "\n";
        }
        EXPECT_EQ(logins, expected);
    }
    EXPECT_THAT(Done({"user", "list", "-o", "csv", "--limit", "2", "--active"}), HasSubstr(",A-b,"));
}

TEST_P(ServersTest, StatusNamesEngineAndVersion)
{
    const std::string status = Done({"db", "status"});
    EXPECT_THAT(status, HasSubstr(GetParam() == std::string("sqlite")       ? "SQLite"
                                  : GetParam() == std::string("postgresql") ? "PostgreSQL"
                                                                            : "MariaDB"));
    EXPECT_THAT(status, HasSubstr("current"));
}

using StatusTest = ConsoleFixture;

TEST_F(StatusTest, ACollationThatTakesDifferentNamesForEqualIsNamedAndConverted)
{
    const std::string url = servers::NewDatabase("mariadb");
    m_options.environment["QVADMIN_DB"] = url;
    Init();
    CAConnect conn;
    conn.Open(url.c_str());
    conn.Execute("ALTER TABLE qv_User CONVERT TO CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci");
    const ChildResult status = Run({"db", "status"});
    EXPECT_EQ(status.exit, 8);
    EXPECT_THAT(status.err, AllOf(HasSubstr("utf8mb4_general_ci of qv_User"), HasSubstr("run `qvadmin db init`")));
    EXPECT_THAT(Run({"db", "init"}).err, AllOf(HasSubstr("version 3: names"), HasSubstr("completed the directory")));
    EXPECT_EQ(Run({"db", "status"}).exit, 0);
    EXPECT_THAT(Run({"db", "init"}).err, HasSubstr("nothing to do"));
}

TEST_F(StatusTest, ADatabaseThatNoDirectoryCanBeKeptInIsToldBeforeAnyIsMade)
{
    const std::string name = "qv_status_c";
    CAConnect admin;
    admin.Open(servers::UrlOf("postgresql", "postgres").c_str());
    admin.Execute(("DROP DATABASE IF EXISTS " + name).c_str());
    admin.Execute(("CREATE DATABASE " + name + " TEMPLATE template0 LOCALE 'C'").c_str());
    const ChildResult result = Run({"--db", servers::UrlOf("postgresql", name), "db", "status"});
    EXPECT_EQ(result.exit, 8);
    EXPECT_THAT(result.out, HasSubstr("empty"));
    EXPECT_THAT(result.err, HasSubstr("LOCALE 'C.UTF-8'"));
    admin.Execute(("DROP DATABASE " + name).c_str());
}

// Until PostgreSQL has statistics of a new table, it takes any list of names for most of the table.
TEST_F(StatusTest, AnImportIntoANewDirectoryDoesNotReadTheTableForEachBlock)
{
    constexpr int kRows = 1500;
    const std::string url = servers::NewDatabase("postgresql");
    m_options.environment["QVADMIN_DB"] = url;
    Init();
    CAConnect conn;
    conn.Open(url.c_str());
    conn.Execute("ALTER TABLE qv_User SET (autovacuum_enabled = off)");
    const auto number = [&conn](const char* query) {
        CARecordset rs;
        __int64 value = -1;
        rs.Open(query, &conn, adbcCursorStatic, adbcLockOptimistic, adbcCommandTable);
        rs.GetValue(1, value);
        return value;
    };
    // A session counts what it has done until it ends.
    const auto rowsReadThrough = [&number] {
        while (number("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() AND "
                      "backend_type = 'client backend' AND pid <> pg_backend_pid()") != 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return number("SELECT seq_tup_read FROM pg_stat_user_tables WHERE relname = 'qv_user'");
    };
    std::string rows = "login,name\n";
    for (int i = 0; i < kRows; ++i) {
        rows += "user" + std::to_string(i) + ",Name\n";
    }
    WriteFile("many.csv", rows);
    EXPECT_EQ(Run({"user", "import", "many.csv"}).exit, 0);
    EXPECT_EQ(rowsReadThrough(), 0);
    WriteFile("directory.jsonl", Run({"export"}).out);
    conn.Execute("TRUNCATE qv_User");
    const __int64 before = rowsReadThrough();
    EXPECT_EQ(Run({"import", "directory.jsonl"}).exit, 0);
    EXPECT_EQ(rowsReadThrough(), before);
}

/// A connection is cut by somebody else in the middle of an import.
class CutConnectionTest : public ServersTest {
protected:
    void CutAllOthers()
    {
        CAConnect conn;
        conn.Open(m_options.environment["QVADMIN_DB"].c_str());
        const bool isPostgresql = GetParam() == std::string("postgresql");
        std::vector<std::string> others;
        {
            CARecordset rs;
            rs.Open(isPostgresql ? "SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                   "WHERE datname = current_database() AND pid <> pg_backend_pid()"
                                 : "SELECT ID FROM information_schema.PROCESSLIST "
                                   "WHERE DB = DATABASE() AND ID <> CONNECTION_ID()",
                    &conn, adbcCursorStatic, adbcLockOptimistic, adbcCommandTable);
            for (rs.MoveFirst(); rs.IsEOF() == 0; rs.MoveNext()) {
                others.emplace_back(rs.GetValueToStr(1, true).GetString());
            }
        }
        EXPECT_FALSE(others.empty());
        for (const std::string& id : others) {
            if (!isPostgresql) {
                conn.Execute(("KILL " + id).c_str());
            }
        }
    }
};

TEST_P(CutConnectionTest, TheImportSaysWhyItStoppedAndCanBeCarriedOn)
{
    constexpr int kRows = 4000;
    std::string rows = "login,name\n";
    for (int i = 0; i < kRows; ++i) {
        rows += "user" + std::to_string(i) + ",Name\n";
    }
    WriteFile("many.csv", rows);
    ChildProcess child(QVADMIN_PROGRAM, {"user", "import", "many.csv"}, m_options);
    std::thread cutter([&] {
        while (ReadFile("many.csv.result.csv.partial").find(",created,") == std::string::npos) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        CutAllOthers();
    });
    const ChildResult result = child.Finish();
    cutter.join();
    EXPECT_EQ(result.exit, 6) << result.err;
    EXPECT_THAT(result.err, AllOf(HasSubstr("qvadmin: stopped: "), Not(HasSubstr("connection is not open"))));
    const ChildResult again = Run({"user", "import", "many.csv", "--update", "--result", "-"});
    EXPECT_EQ(again.exit, 0) << again.err;
    EXPECT_EQ(Done({"user", "count"}), std::to_string(kRows) + "\n");
}

/// The connection is cut by the commit itself.
class CutCommitTest : public ServersTest {
protected:
    void SetUp() override
    {
        ServersTest::SetUp();
        Execute("CREATE FUNCTION cut() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN PERFORM "
                "pg_terminate_backend(pg_backend_pid()); RETURN NULL; END'");
        Execute("CREATE CONSTRAINT TRIGGER cut AFTER INSERT ON qv_AuditEntry DEFERRABLE INITIALLY DEFERRED FOR EACH "
                "ROW EXECUTE FUNCTION cut()");
    }
};

TEST_P(CutCommitTest, NobodyIsToldThatNothingWasDone)
{
    const ChildResult created = Run({"user", "create", "amy"});
    EXPECT_EQ(created.exit, 6) << created.err;
    EXPECT_THAT(created.err, AllOf(HasSubstr("the connection to the database was lost"),
                                   HasSubstr("; the change may have been made, so look before you try again\n")));
    WriteFile("people.csv", "login\nrory\n");
    const ChildResult imported = Run({"user", "import", "people.csv"});
    EXPECT_EQ(imported.exit, 6) << imported.err;
    EXPECT_THAT(imported.err,
                AllOf(HasSubstr("the change may have been made, so look before you try again; the same file "
                                "can be imported again\n"),
                      Not(HasSubstr("nothing was"))));
}

INSTANTIATE_TEST_SUITE_P(Servers, CutCommitTest, testing::Values("postgresql"),
                         [](const testing::TestParamInfo<const char*>& engine) { return std::string(engine.param); });

INSTANTIATE_TEST_SUITE_P(Servers, CutConnectionTest, testing::Values("postgresql", "mariadb"),
                         [](const testing::TestParamInfo<const char*>& engine) { return std::string(engine.param); });

INSTANTIATE_TEST_SUITE_P(Engines, ServersTest, testing::Values("sqlite", "postgresql", "mariadb"),
                         [](const testing::TestParamInfo<const char*>& engine) { return std::string(engine.param); });

} // namespace
