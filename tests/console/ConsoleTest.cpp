#include "ConsoleFixture.h"
#include "dbaccess/CAConnect.h"

#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

using nlohmann::json;
using testing::AllOf;
using testing::HasSubstr;
using testing::MatchesRegex;
using testing::Not;
using testing::StartsWith;

namespace {

class ConsoleTest : public ConsoleFixture {
protected:
    void Create(const std::string& login) { ASSERT_EQ(Run({"user", "create", login}).exit, 0); }

    json Shown(const std::string& user) { return json::parse(Run({"user", "show", user, "-o", "json"}).out); }

    /// A refusal is one sentence on standard error and nothing on standard output.
    void ExpectRefusal(const ChildResult& result, int exit, const std::string& part, const char* where = "")
    {
        EXPECT_EQ(result.exit, exit) << where << result.err;
        EXPECT_EQ(result.out, "") << where;
        EXPECT_THAT(result.err, AllOf(StartsWith("qvadmin: "), HasSubstr(part))) << where;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << where << result.err;
    }
};

} // namespace

// ---- Help and usage -------------------------------------------------------------------------------------------------

TEST_F(ConsoleTest, WithoutArgumentsItShowsHelpAndEndsAsUsage)
{
    const ChildResult result = Run({});
    EXPECT_EQ(result.exit, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_THAT(result.err, HasSubstr("Usage: qvadmin [OPTIONS] NOUN VERB"));
    EXPECT_THAT(result.err, HasSubstr("\nqvadmin: no command given; try `qvadmin user list`"));
}

TEST_F(ConsoleTest, HelpAtEachLevelGoesToStandardOutputWithExamples)
{
    const std::vector<std::vector<std::string>> kLevels = {{},
                                                           {"db"},
                                                           {"db", "init"},
                                                           {"db", "status"},
                                                           {"user"},
                                                           {"user", "list"},
                                                           {"user", "show"},
                                                           {"user", "create"},
                                                           {"user", "set"},
                                                           {"user", "rename"},
                                                           {"user", "lock"},
                                                           {"user", "unlock"},
                                                           {"user", "delete"},
                                                           {"user", "count"},
                                                           {"user", "exists"},
                                                           {"user", "import"}};
    for (std::vector<std::string> words : kLevels) {
        words.emplace_back("--help");
        const ChildResult result = Run(words);
        EXPECT_EQ(result.exit, 0);
        EXPECT_EQ(result.err, "");
        EXPECT_THAT(result.out, AllOf(HasSubstr("Usage: qvadmin"), HasSubstr("Examples:\n  qvadmin"))) << words.front();
    }
    EXPECT_THAT(Run({"user", "--help"}).out, HasSubstr("\nVerbs:\n  list "));
    EXPECT_THAT(Run({"user", "delete", "--help"}).out, HasSubstr("Usage: qvadmin user delete [OPTIONS] USER...\n"));
    EXPECT_THAT(Run({"user", "create", "--help"}).out, HasSubstr("--super,--no-super  "));
    EXPECT_THAT(Run({"user", "import", "--help"}).out, HasSubstr("office_postcode"));
}

TEST_F(ConsoleTest, HelpIsACommandToo)
{
    EXPECT_EQ(Run({"help"}).out, Run({"--help"}).out);
    EXPECT_EQ(Run({"help", "user", "list"}).out, Run({"user", "list", "--help"}).out);
    EXPECT_EQ(Run({"help", "user"}).exit, 0);
}

TEST_F(ConsoleTest, VersionIsTold)
{
    const ChildResult result = Run({"--version"});
    EXPECT_EQ(result.exit, 0);
    EXPECT_THAT(result.out, MatchesRegex("qvadmin [0-9.]+\n"));
}

TEST_F(ConsoleTest, WhatIsNotUnderstoodIsUsageWithAHint)
{
    struct Case {
        std::vector<std::string> words;
        const char* part;
    };
    const Case kCases[] = {
        {{"usr", "list"}, "unknown command 'usr'; did you mean user?"},
        {{"xyzzy"}, "unknown command 'xyzzy'; there are db, user"},
        {{"user", "crate", "amy"}, "user has no verb 'crate'; did you mean create?"},
        {{"user", "lo"}, "did you mean lock?"},
        {{"user", "xyzzy", "--frob"}, "user has no verb 'xyzzy'; there are list, show,"},
        {{"user"}, "name what to do, such as `qvadmin user list`"},
        {{"--frob"}, "'--frob' is not expected"},
        {{"user", "list", "--frob"}, "'--frob' is not expected here; see `qvadmin user list --help`"},
        {{"user", "list", "--limt", "3"}, "'--limt' is not expected here; did you mean --limit?"},
        {{"user", "list", "--limt=3"}, "'--limt=3' is not expected here; did you mean --limit?"},
        {{"user", "list", "--outptu", "csv"}, "did you mean --output?"},
        {{"user", "count", "amy"}, "'amy' is not expected"},
        {{"--db", "sqlite:x", "user", "list", "sqlite:x"}, "'sqlite:x' is not expected here; see `qvadmin user list"},
        {{"user", "list", "--frob="}, "'--frob' is not expected here; see `qvadmin user list --help`"},
        {{""}, "unknown command ''; there are db, user"},
        {{"user", ""}, "user has no verb ''; there are list, show"},
        {{"right", "check", "role:E", "pages", "edit"}, "right has no verb 'check'; there are list, show"},
        {{"xyzzy", "user", "list"}, "unknown command 'xyzzy'; there are db, user"},
        {{"user", "password", "chek", "amy", "set"}, "user password has no verb 'chek'; did you mean check?"},
        {{"user", "set", "amy", "--name"}, "--name needs a value; see `qvadmin user set --help`"},
        {{"user", "create"}, "LOGIN is required"},
        {{"user", "lock"}, "USER is required"},
        {{"user", "list", "--limit", "0"}, "--limit"},
        {{"user", "list", "--limit", "few"}, "--limit"},
        {{"user", "list", "--locked", "--active"}, "excludes"},
        {{"user", "list", "-o", "xml"}, "there is no output format 'xml'"},
        {{"--db", "people.db", "user", "list"}, "write sqlite:people.db"},
        {{"--db", "", "user", "list"}, "write sqlite:PATH"},
        {{"user", "show", "\xFF"}, "not UTF-8"},
        {{"user", "set", "amy", "--super=maybe"},
         "--super is on or off and not 'maybe'; see `qvadmin user set --help`"},
        {{"user", "lock", "amy", "--dry-run=maybe"}, "--dry-run is on or off and not 'maybe'; see `qvadmin user lock"},
        {{"user", "set", "amy", "--note"}, "--note"},
        {{"user", "create", "amy", "--sex", "x"}, "sex 'x' is not"},
        {{"user", "create", " amy"}, "blank"},
        {{"user", "create", ""}, "empty"},
        {{"user", "create", "a\nb"}, "'a\\nb' holds a control character"},
        {{"user", "set", "amy"}, "nothing to set"},
        {{"user", "create", "amy", "--name", "a", "--name", "b"}, "--name is given more than once"},
    };
    for (const Case& test : kCases) {
        ExpectRefusal(Run(test.words), 2, test.part, test.part);
    }
    m_options.environment["QVADMIN_DB"] = "people.db";
    ExpectRefusal(Run({"user", "list"}), 2, "QVADMIN_DB");
}

TEST_F(ConsoleTest, GlobalOptionsStandAnywhere)
{
    Init();
    const std::string url = DatabaseUrl();
    m_options.environment["XDG_DATA_HOME"] = Path("elsewhere");
    for (const std::vector<std::string>& words :
         std::vector<std::vector<std::string>>{{"--db", url, "-o", "json", "user", "list"},
                                               {"user", "--db=" + url, "list", "--output", "json"},
                                               {"user", "list", "-o", "json", "--db", url}}) {
        EXPECT_EQ(Run(words).out, "[]\n");
    }
    m_options.environment["QVADMIN_DB"] = url;
    EXPECT_EQ(Run({"user", "list", "-ojson"}).out, "[]\n");
    EXPECT_EQ(Run({"user", "list", "--db", "sqlite:nowhere.db"}).exit, 6);
}

// ---- The database ---------------------------------------------------------------------------------------------------

TEST_F(ConsoleTest, InitMakesADatabaseForItsOwnerAndMayBeRepeated)
{
    const ChildResult first = Run({"db", "init"});
    EXPECT_EQ(first.exit, 0);
    EXPECT_EQ(first.out, "");
    EXPECT_THAT(first.err, HasSubstr("made a directory of version"));
    struct stat status = {};
    ASSERT_EQ(::stat(Path("data/quorvel").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777U, 0700U);
    const ChildResult second = Run({"db", "init"});
    EXPECT_EQ(second.exit, 0);
    EXPECT_THAT(second.err, HasSubstr("nothing to do"));
}

TEST_F(ConsoleTest, StatusTellsWhatThereIs)
{
    Init();
    const ChildResult result = Run({"db", "status", "-o", "json"});
    EXPECT_EQ(result.exit, 0);
    const json status = json::parse(result.out);
    EXPECT_EQ(status["state"], "current");
    EXPECT_EQ(status["users"], 0);
    EXPECT_EQ(status["version"], status["newest"]);
    EXPECT_EQ(status["url"], DatabaseUrl());
    EXPECT_THAT(status["engine"], StartsWith("SQLite"));
}

TEST_F(ConsoleTest, WithoutADatabaseEveryCommandSaysHowToMakeOneAndMakesNone)
{
    for (const std::vector<std::string>& words :
         std::vector<std::vector<std::string>>{{"user", "list"},
                                               {"user", "count"},
                                               {"user", "create", "amy"},
                                               {"user", "exists", "amy"},
                                               {"db", "status"},
                                               {"user", "import", EXAMPLES_DIRECTORY "/people.csv"}}) {
        ExpectRefusal(Run(words), 6, "run `qvadmin db init`");
    }
    EXPECT_FALSE(std::filesystem::exists(Path("data")));
    ExpectRefusal(Run({"--db", "sqlite:new.db", "user", "list"}), 6, "run `qvadmin --db sqlite:new.db db init`");
    EXPECT_FALSE(std::filesystem::exists(Path("new.db")));
    ExpectRefusal(Run({"--db", "nosuch:x", "user", "list"}), 6, "nosuch");
}

TEST_F(ConsoleTest, OtherDatabasesAreLeftAlone)
{
    Init();
    WriteFile("text.db", "This is a letter, and no database at all.\n" + std::string(4096, 'x'));
    ExpectRefusal(Run({"--db", "sqlite:text.db", "user", "list"}), 6, "not an SQLite file");
    ExpectRefusal(Run({"--db", "sqlite:text.db", "db", "init"}), 6, "not an SQLite file");
    CAConnect foreign;
    foreign.Open(CString(std::string_view("sqlite:" + Path("foreign.db"))));
    foreign.Execute("CREATE TABLE recipes (name TEXT)");
    foreign.Close();
    ExpectRefusal(Run({"--db", "sqlite:foreign.db", "user", "list"}), 6, "other tables");
    ExpectRefusal(Run({"--db", "sqlite:foreign.db", "db", "init"}), 6, "other tables");
    EXPECT_EQ(Run({"--db", "sqlite:foreign.db", "db", "status"}).exit, 8);
}

TEST_F(ConsoleTest, TablesOfAnotherVersionAreTold)
{
    Init();
    Execute("UPDATE qv_Schema SET Col_Value = '99' WHERE Col_Name = 'version'");
    ExpectRefusal(Run({"user", "list"}), 6, "made by a later qvadmin");
    ExpectRefusal(Run({"db", "init"}), 6, "later");
    EXPECT_EQ(json::parse(Run({"db", "status", "-o", "json"}).out)["state"], "newer");
    Execute("UPDATE qv_Schema SET Col_Value = '0' WHERE Col_Name = 'version'");
    ExpectRefusal(Run({"user", "list"}), 6, "run `qvadmin db init` to upgrade it");
    const ChildResult status = Run({"db", "status"});
    EXPECT_EQ(status.exit, 8);
    EXPECT_THAT(status.out, HasSubstr("older"));
}

TEST_F(ConsoleTest, AReadOnlyDatabaseCanBeReadButNotChanged)
{
    Init();
    Create("amy");
    const std::string url = DatabaseUrl() + "?mode=ro";
    EXPECT_EQ(Run({"--db", url, "user", "count"}).out, "1\n");
    ExpectRefusal(Run({"--db", url, "user", "create", "rory"}), 6, "readonly");
    ExpectRefusal(Run({"--db", url, "user", "lock", "amy"}), 6, "readonly");
    if (::geteuid() != 0) {
        std::filesystem::permissions(Path("data/quorvel/directory.db"), std::filesystem::perms::owner_read);
        ExpectRefusal(Run({"user", "create", "rory"}), 6, "readonly");
    }
}

TEST_F(ConsoleTest, ADatabaseThatAnotherProgramWritesToIsTold)
{
    Init();
    CAConnect other;
    other.Open(CString(std::string_view(DatabaseUrl())));
    other.BeginTrans();
    const std::string url = DatabaseUrl() + "?busy_timeout=10";
    ExpectRefusal(Run({"--db", url, "user", "create", "amy"}), 6, "another program is writing");
    const std::string throughOdbc = "odbc:Driver=SQLite3;Timeout=10;Database=" + Path("data/quorvel/directory.db");
    ExpectRefusal(Run({"--db", throughOdbc, "user", "create", "amy"}), 6, "another program is writing");
    EXPECT_EQ(Run({"--db", url, "user", "count"}).out, "0\n");
    other.RollbackTrans();
    EXPECT_EQ(Run({"--db", url, "user", "create", "amy"}).exit, 0);
}

TEST_F(ConsoleTest, APathMayHoldAnyCharacter)
{
    m_options.environment["XDG_DATA_HOME"] = Path("what? 100%25 & more");
    Init();
    EXPECT_TRUE(std::filesystem::exists(Path("what? 100%25 & more/quorvel/directory.db")));
    EXPECT_EQ(Run({"user", "count"}).out, "0\n");
}

// ---- Users: reading -------------------------------------------------------------------------------------------------

TEST_F(ConsoleTest, ListIsSortedAndFiltered)
{
    Init();
    ASSERT_EQ(Run({"user", "create", "rory", "--name", "Rory Williams", "--title", "Nurse", "--locked"}).exit, 0);
    ASSERT_EQ(Run({"user", "create", "Amy", "--name", "Amy Holt", "--sex", "female"}).exit, 0);
    ASSERT_EQ(Run({"user", "create", "зоя", "--name", "Зоя"}).exit, 0);
    EXPECT_EQ(Run({"user", "list"}).out, "id  login  name           sex      mobile  email  department  title  locked\n"
                                         " 2  Amy    Amy Holt       female                                     no\n"
                                         " 1  rory   Rory Williams  unknown                             Nurse  yes\n"
                                         " 3  зоя    Зоя            unknown                                    no\n");
    EXPECT_EQ(Run({"user", "list", "-o", "plain", "--limit", "1"}).out, "2\tAmy\tAmy Holt\t2\t\t\t\t\tfalse\n");
    EXPECT_THAT(Run({"user", "list", "--locked", "-o", "jsonl"}).out, AllOf(HasSubstr("rory"), Not(HasSubstr("Amy"))));
    EXPECT_THAT(Run({"user", "list", "--active", "-o", "jsonl"}).out, AllOf(Not(HasSubstr("rory")), HasSubstr("Amy")));
    EXPECT_THAT(Run({"user", "list", "--match", "ЗОЯ", "-o", "csv"}).out,
                AllOf(HasSubstr("\n3,зоя,"), Not(HasSubstr("Amy"))));
    EXPECT_THAT(Run({"user", "list", "--match", "nurs", "-o", "csv"}).out,
                AllOf(HasSubstr("\n1,rory,"), Not(HasSubstr("Amy"))));
    EXPECT_EQ(Run({"user", "list", "--match", "'%"}).exit, 0);
}

TEST_F(ConsoleTest, ShowHasEveryColumnButNoPassword)
{
    Init();
    Create("amy");
    Execute("UPDATE qv_User SET Col_PWord = 'topsecret', Col_EnType = 2");
    const json user = Shown("AMY");
    EXPECT_EQ(user["id"], 1);
    EXPECT_EQ(user["birthday"], nullptr);
    EXPECT_EQ(user["super"], false);
    EXPECT_EQ(user["password_set"], true);
    EXPECT_EQ(user["password_type"], 2);
    for (const char* format : {"table", "csv", "json", "jsonl", "plain"}) {
        const ChildResult result = Run({"user", "show", "amy", "-o", format});
        EXPECT_EQ(result.exit, 0);
        EXPECT_THAT(result.out, AllOf(HasSubstr("far_server"), Not(HasSubstr("topsecret"))));
    }
    ExpectRefusal(Run({"user", "show", "rory"}), 3, "there is no user 'rory'");
    ExpectRefusal(Run({"user", "show", "id:99"}), 3, "id 99");
}

TEST_F(ConsoleTest, CountAndExists)
{
    Init();
    Create("amy");
    EXPECT_EQ(Run({"user", "count"}).out, "1\n");
    const ChildResult there = Run({"user", "exists", "AMY"});
    EXPECT_EQ(there.exit, 0);
    EXPECT_EQ(there.out, "true\n");
    const ChildResult absent = Run({"user", "exists", "rory"});
    EXPECT_EQ(absent.exit, 3);
    EXPECT_EQ(absent.out, "false\n");
}

TEST_F(ConsoleTest, UsersMayBeNamedLikeWordsOfTheCommandLine)
{
    Init();
    for (const char* login : {"user", "list", "db", "[a,b]", "{}", "id:1", "%s", "''", "-x"}) {
        ASSERT_EQ(Run({"user", "create", "--", login}).exit, 0) << login;
        ASSERT_EQ(Run({"user", "lock", "--", std::string("login:") + login}).exit, 0) << login;
    }
    ASSERT_EQ(Run({"user", "show", "list"}).exit, 0);
    ASSERT_EQ(Run({"user", "lock", "[a,b]"}).exit, 0);
    ASSERT_EQ(Run({"user", "lock", "{}"}).exit, 0);
}

// ---- Users: changing ------------------------------------------------------------------------------------------------

TEST_F(ConsoleTest, CreatePrintsTheIdAndStoresWhatIsGiven)
{
    Init();
    const ChildResult result =
        Run({"user", "create", "O'Brien", "--name", "M\\iles\n", "--birthday", "1963-09-01", "--mobile", "+44'1",
             "--sex", "male", "--super", "--no-system", "--sort-index", "-5", "--note", "-n"});
    EXPECT_EQ(result.exit, 0);
    EXPECT_EQ(result.out, "1\n");
    EXPECT_EQ(result.err, "");
    const json user = Shown("O'Brien");
    EXPECT_EQ(user["name"], "M\\iles\n");
    EXPECT_EQ(user["birthday"], "1963-09-01");
    EXPECT_EQ(user["mobile"], "+44'1");
    EXPECT_EQ(user["sex"], 1);
    EXPECT_EQ(user["super"], true);
    EXPECT_EQ(user["sort_index"], -5);
    EXPECT_EQ(user["note"], "-n");
    ExpectRefusal(Run({"user", "create", "o'brien"}), 4, "taken by O'Brien (id 1)");
}

TEST_F(ConsoleTest, SetChangesOnlyWhatIsGiven)
{
    Init();
    ASSERT_EQ(Run({"user", "create", "amy", "--name", "Amy", "--birthday", "1989-11-28", "--creator", "root",
                   "--domain-id", "3", "--picture", "p", "--user-data", "d", "--system"})
                  .exit,
              0);
    json expected = Shown("amy");
    EXPECT_EQ(Run({"user", "set", "amy", "--far-server", "far", "--far-user", "--locked", "--note", "x"}).exit, 0);
    expected.update({{"far_server", "far"}, {"far_user", true}, {"locked", true}, {"note", "x"}});
    EXPECT_EQ(Shown("amy"), expected);
    EXPECT_EQ(Run({"user", "set", "amy", "--birthday=", "--no-locked", "--far-user=no"}).exit, 0);
    expected.update({{"birthday", nullptr}, {"locked", false}, {"far_user", false}});
    EXPECT_EQ(Shown("amy"), expected);
    EXPECT_THAT(Run({"user", "set", "amy", "--note", "x"}).err, HasSubstr("nothing to change"));
    ExpectRefusal(Run({"user", "set", "rory", "--note", "x"}), 3, "rory");
}

TEST_F(ConsoleTest, RenameMindsOthersAdminAndPasswords)
{
    Init();
    Create("amy");
    Create("rory");
    Create("Admin");
    EXPECT_EQ(Run({"user", "rename", "amy", "Amy"}).exit, 0);
    EXPECT_EQ(Run({"user", "rename", "Amy", "pond"}).exit, 0);
    ExpectRefusal(Run({"user", "rename", "pond", "RORY"}), 4, "taken by rory");
    ExpectRefusal(Run({"user", "rename", "admin", "root"}), 5, "built-in");
    ExpectRefusal(Run({"user", "rename", "nobody", "x"}), 3, "nobody");
    ExpectRefusal(Run({"user", "rename", "pond", "x "}), 2, "blank");
    Execute("UPDATE qv_User SET Col_PWord = 'digest', Col_EnType = 2 WHERE Col_LoginName = 'rory'");
    ExpectRefusal(Run({"user", "rename", "rory", "williams"}), 4, "--drop-password");
    EXPECT_EQ(Run({"user", "rename", "rory", "williams", "--drop-password"}).exit, 0);
    EXPECT_EQ(Shown("williams")["password_set"], false);
}

TEST_F(ConsoleTest, LockAndUnlockTakeAllOrNone)
{
    Init();
    Create("amy");
    Create("rory");
    EXPECT_EQ(Run({"user", "lock", "amy", "id:2"}).exit, 0);
    EXPECT_EQ(Shown("amy")["locked"], true);
    EXPECT_EQ(Shown("rory")["locked"], true);
    ExpectRefusal(Run({"user", "unlock", "amy", "nobody"}), 3, "nobody");
    EXPECT_EQ(Shown("amy")["locked"], true);
    EXPECT_EQ(Run({"user", "unlock", "amy", "AMY", "rory"}).exit, 0);
    EXPECT_EQ(Shown("amy")["locked"], false);
}

TEST_F(ConsoleTest, AnAmbiguousNameChangesNobody)
{
    Init();
    Execute("INSERT INTO qv_User (Col_LoginName) VALUES ('Amy')");
    Execute("INSERT INTO qv_User (Col_LoginName) VALUES ('AMY')");
    ExpectRefusal(Run({"user", "lock", "amy"}), 4, "Amy (id 1), AMY (id 2)");
    EXPECT_EQ(Run({"user", "list", "--locked", "-o", "plain"}).out, "");
    EXPECT_EQ(Run({"user", "lock", "AMY"}).exit, 0);
    EXPECT_EQ(Shown("id:1")["locked"], false);
}

TEST_F(ConsoleTest, DeleteNeedsAConfirmationAndTakesTracesAlong)
{
    Init();
    Create("amy");
    Create("rory");
    Execute(
        "INSERT INTO qv_Relation (Col_QvItemID, Col_QvItemType, Col_DQvItemID, Col_DQvItemType) VALUES (5, 2, 1, 1)");
    const ChildResult asked = Run({"user", "delete", "amy"});
    EXPECT_EQ(asked.exit, 9);
    EXPECT_THAT(asked.err,
                AllOf(HasSubstr("delete amy (id 1), with 1 relation\n"), HasSubstr("qvadmin: "), HasSubstr("--yes")));
    EXPECT_EQ(Run({"user", "delete", "amy", "nobody", "--yes"}).exit, 3);
    EXPECT_EQ(Run({"user", "count"}).out, "2\n");
    EXPECT_EQ(Run({"user", "delete", "amy", "rory", "--yes"}).exit, 0);
    EXPECT_EQ(Run({"user", "count"}).out, "0\n");
}

TEST_F(ConsoleTest, DeleteAsksOnATerminal)
{
    Init();
    Create("amy");
    m_options.terminal = true;
    EXPECT_EQ(RunWith("n\n", {"user", "delete", "amy"}).exit, 9);
    EXPECT_EQ(RunWith("\n", {"user", "delete", "amy"}).exit, 9);
    EXPECT_EQ(Run({"user", "count"}).out, "1\n");
    const ChildResult result = RunWith("y\n", {"user", "delete", "amy"});
    EXPECT_EQ(result.exit, 0);
    EXPECT_THAT(result.err, HasSubstr("Delete 1 user? [y/N]"));
    EXPECT_EQ(Run({"user", "count"}).out, "0\n");
}

TEST_F(ConsoleTest, AdminCannotBeDeletedNorTakeOthersAlong)
{
    Init();
    Create("Admin");
    Create("amy");
    ExpectRefusal(Run({"user", "delete", "amy", "Admin", "--yes"}), 5, "built-in");
    EXPECT_EQ(Run({"user", "count"}).out, "2\n");
}

// ---- Files that are made --------------------------------------------------------------------------------------------

TEST_F(ConsoleTest, InitMakesMissingDirectoriesOnRequestOnly)
{
    const std::string url = "sqlite:" + Path("mistyped/folder/directory.db");
    ExpectRefusal(Run({"--db", url, "db", "init"}), 6,
                  "there is no directory " + Path("mistyped/folder") +
                      "; nothing was made, add --parents if it is to be made");
    m_options.environment["QVADMIN_DB"] = url;
    ExpectRefusal(Run({"db", "init"}), 6, "there is no directory");
    EXPECT_FALSE(std::filesystem::exists(Path("mistyped")));
    EXPECT_EQ(Run({"db", "init", "--parents"}).exit, 0);
    EXPECT_EQ(std::filesystem::status(Path("mistyped")).permissions(), static_cast<std::filesystem::perms>(0700));
    EXPECT_EQ(std::filesystem::status(Path("mistyped/folder/directory.db")).permissions(),
              static_cast<std::filesystem::perms>(0600));
    EXPECT_EQ(Run({"user", "count"}).out, "0\n");
}

// ---- What must not be shown -----------------------------------------------------------------------------------------

TEST_F(ConsoleTest, AMisplacedUrlOrPasswordIsNotRepeated)
{
    const std::string database = "sqlite:" + Path("no.db");
    for (const std::vector<std::string>& words :
         std::vector<std::vector<std::string>>{{"mysql://amy:SECRET@host/db", "user", "list"},
                                               {"user", "odbc:DSN=x;PWD=SECRET"},
                                               {"user", "list", "postgresql://h/db?password=a&SECRET"},
                                               {"user", "list", "--password=SECRET"},
                                               {"user", "list", "--db", "sqlite://amy:SECRET@host/db"},
                                               {"user", "list", "--db", database + "?password=a&SECRET"},
                                               {"db", "init", "--db", database + "?password=a&SECRET=1"},
                                               {"db", "copy", "sqlite://amy:SECRET@host/db"}}) {
        const ChildResult result = Run(words);
        EXPECT_NE(result.exit, 0) << words.front();
        EXPECT_THAT(result.out + result.err, AllOf(HasSubstr("qvadmin: "), Not(HasSubstr("SECRET")))) << words.front();
    }
}

TEST_F(ConsoleTest, APasswordInTheTargetOfACopyIsRefused)
{
    Init();
    for (const auto& [url, way] :
         std::map<std::string, std::string>{{"postgresql://amy:SECRET@localhost:1/d", "passfile=FILE"},
                                            {"mysql://amy:SECRET@localhost:1/d", "defaults-file=FILE"},
                                            {"odbc:DSN=x;UID=amy;PWD=SECRET", "password-file=FILE"}}) {
        const ChildResult result = Run({"db", "copy", url});
        EXPECT_EQ(result.exit, 2) << url;
        EXPECT_THAT(result.err, AllOf(HasSubstr("a password in the target could be read by others"), HasSubstr(way),
                                      Not(HasSubstr("SECRET"))));
    }
}

TEST_F(ConsoleTest, OnATerminalNothingOfTheOutputActsOnIt)
{
    Init();
    Create("amy");
    Execute("UPDATE qv_User SET Col_Name = 'A' || char(27) || '[2J' || char(155) || char(127) || char(8238) || 'Zoë'");
    const std::string raw = "A\x1B[2J\u009B\x7F\u202EZoë";
    const std::string shown = "A\\x1B[2J\\xC2\\x9B\\x7F\\u202EZoë";
    for (const char* format : {"plain", "csv"}) {
        m_options.outIsTerminal = false;
        EXPECT_THAT(Run({"user", "list", "-o", format}).out, HasSubstr(raw)) << format;
        m_options.outIsTerminal = true;
        EXPECT_THAT(Run({"user", "list", "-o", format}).out, AllOf(HasSubstr(shown), Not(HasSubstr("\x1B")))) << format;
    }
    EXPECT_THAT(Run({"user", "list", "-o", "json"}).out, AllOf(HasSubstr("\\u001b[2J\\xC2\\x9B\\x7F\\u202EZoë")));
    EXPECT_THAT(Run({"user", "list", "-o", "plain"}).out, HasSubstr("\t"));
}

TEST_F(ConsoleTest, OnATerminalNothingOfAMessageActsOnIt)
{
    m_options.environment["NO_COLOR"] = "1";
    m_options.terminal = true;
    const ChildResult result = Run({"user", "show", "\x1B[2J\u009B\u202E", "--db", "sqlite:" + Path("\x1B[2J.db")});
    EXPECT_THAT(result.err, AllOf(HasSubstr("\\x1B[2J"), Not(HasSubstr("\x1B"))));
}

// ---- Output that cannot be written ----------------------------------------------------------------------------------

TEST_F(ConsoleTest, OutputThatIsLostIsAFailure)
{
    Init();
    m_options.output = "/dev/full";
    for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
             {"user", "list"}, {"user", "count"}, {"--help"}, {"--version"}, {"db", "status"}}) {
        ExpectRefusal(Run(words), 1, "the output could not be written in full\n");
    }
    ExpectRefusal(Run({"user", "create", "amy"}), 1,
                  "the output could not be written in full; what the command changed stays changed\n");
    const ChildResult asObject = Run({"user", "list", "-o", "json"});
    EXPECT_EQ(asObject.exit, 1);
    EXPECT_EQ(json::parse(asObject.err).at("exit"), 1);
    EXPECT_THAT(asObject.err, HasSubstr("could not be written"));
}

TEST_F(ConsoleTest, WhatIsOpenedDoesNotTakeTheOutputOfAProgramWithoutStandardOutput)
{
    m_options.outIsClosed = true;
    ExpectRefusal(Run({"manual", "user", "--log", "commands.log"}), 1, "could not be written");
    EXPECT_THAT(ReadFile("commands.log"), MatchesRegex("\\{[^\n]*\\}\n"));
}

TEST_F(ConsoleTest, WhoReadsOnlyTheFirstLinesGetsThemAndNoFailure)
{
    Init();
    std::string rows = "login\n";
    for (int i = 0; i < 3000; ++i) {
        rows += "user" + std::to_string(i) + "\n";
    }
    ASSERT_EQ(RunWith(rows, {"user", "import", "-"}).exit, 0);
    ASSERT_EQ(Run({"view", "create", "Main"}).exit, 0);
    CAConnect conn;
    conn.Open(CString(std::string_view(DatabaseUrl())));
    for (const char* sql : {"INSERT INTO qv_Relation (Col_QvItemID, Col_QvItemType, Col_DQvItemID, Col_DQvItemType) "
                            "SELECT 1, 4, Col_ID, 1 FROM qv_User",
                            "INSERT INTO qv_Role (Col_Name, Col_AppName) SELECT Col_LoginName, 'Tolvan' FROM qv_User",
                            "INSERT INTO qv_Group (Col_Name) SELECT Col_LoginName FROM qv_User",
                            "INSERT INTO kel_log SELECT Col_ID FROM qv_User"}) {
        conn.Execute(sql);
    }
    for (const char* words :
         {"user list", "-o csv user list", "-o json user list", "-o jsonl user list", "-o plain user list",
          "member list /Main", "-o json role list", "group list", "group tree", "-o json group tree", "loginlog list",
          "export", "export --format csv", "export --format ldif"}) {
        const std::string line = std::string("{ '" QVADMIN_PROGRAM "' ") + words +
                                 "; echo \"ended with $?\" >&2; } | head -n 1 | wc -l | tr -d ' '";
        ChildProcess shell("/bin/sh", {"-c", line}, m_options);
        const ChildResult result = shell.Finish();
        EXPECT_EQ(result.err, "ended with 0\n") << words;
        EXPECT_EQ(result.out, "1\n") << words;
    }
}
