#include "console/Config.h"

#include "ConsoleFixture.h"
#include "console/Url.h"
#include "management/Errors.h"
#include "tests/servers/Servers.h"

#include <gmock/gmock.h>

using console::Config;
using management::Error;
using management::ErrorCode;
using nlohmann::json;
using testing::AllOf;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

namespace {

using Words = std::vector<std::string>;

class ConfigTest : public ConsoleFixture {
protected:
    void SetUp() override
    {
        ConsoleFixture::SetUp();
        std::filesystem::create_directories(Path(".config/qvadmin"));
    }

    void WriteUserFile(const std::string& text) const { WriteFile(".config/qvadmin/config.toml", text); }

    /// Name, value and origin of each setting, without the folder of the test.
    std::string Shown(const Words& options = {})
    {
        const ChildResult result = Run(With({"config", "show", "--origin", "-o", "csv"}, options));
        EXPECT_EQ(result.exit, 0) << result.err;
        std::string shown = result.out;
        for (std::size_t at = shown.find(m_folder); at != std::string::npos; at = shown.find(m_folder)) {
            shown.erase(at, m_folder.size());
        }
        return shown;
    }

    void ExpectRefusal(const std::string& text, const std::string& sentence)
    {
        WriteUserFile(text);
        const ChildResult result = Run({"config", "show"});
        EXPECT_NE(result.exit, 0) << text;
        EXPECT_THAT(result.err,
                    AllOf(StartsWith("qvadmin: " + Path(".config/qvadmin/config.toml")), HasSubstr(sentence)));
    }

    /// The settings of two files, the first being that of the system.
    [[nodiscard]] Config Read(const std::string& system, const std::string& user,
                              const std::optional<std::string>& profile = std::nullopt) const
    {
        WriteFile("system.toml", system);
        WriteFile("user.toml", user);
        return Config({Path("system.toml"), Path("none.toml"), Path("user.toml")}, profile);
    }
};

} // namespace

TEST_F(ConfigTest, LaterSourcesOverrideEarlierOnes)
{
    const std::string system = "db = 'sqlite:/system.db'\nwide = true\nlog = '/system.log'\n"
                               "[profiles.production]\ndb = 'sqlite:/system-production.db'\nquiet = true\n";
    const std::string user = "db = 'sqlite:/user.db'\n[profiles.production]\noutput = 'json'\n"
                             "[profiles.test]\ndb = 'sqlite:/test.db'\n";
    const Config plain = Read(system, user);
    EXPECT_EQ(plain.Find("db"), "sqlite:/user.db");
    EXPECT_EQ(plain.At("db").origin, Path("user.toml:1"));
    EXPECT_EQ(plain.Find("log"), "/system.log");
    EXPECT_TRUE(plain.IsOn("wide"));
    EXPECT_EQ(plain.Find("output"), std::nullopt);
    const Config production = Read(system, user, "production");
    EXPECT_EQ(production.Find("db"), "sqlite:/system-production.db");
    EXPECT_EQ(production.At("db").origin, Path("system.toml:5"));
    EXPECT_EQ(production.Find("output"), "json");
    EXPECT_TRUE(production.IsOn("quiet"));
    EXPECT_EQ(Read(system, "profile = 'test'\n" + user).Find("db"), "sqlite:/test.db");
    EXPECT_EQ(Read(system, "profile = 'test'\n" + user, "production").Find("db"), "sqlite:/system-production.db");
    try {
        (void)Read(system, user, "nowhere");
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.Code(), ErrorCode::invalid);
        EXPECT_STREQ(e.what(), "there is no profile 'nowhere'; there are production, test");
    }
}

TEST_F(ConfigTest, TheOriginOfEachSettingIsShown)
{
    EXPECT_THAT(Shown(), AllOf(StartsWith("setting,value,origin\nprofile,,default\ndb,,default\npassword,,default\n"),
                               HasSubstr("output,csv,--output\n"), HasSubstr("quiet,,default\n")));
    WriteUserFile("output = \"json\"\n\ndb = 'postgresql://qv@db.example.org/directory'\nquiet = false\n"
                  "password_file = '/run/secret'\n");
    m_options.environment["QVADMIN_OUTPUT"] = "jsonl";
    EXPECT_EQ(json::parse(Run({"-o", "json", "config", "show"}).out)[1],
              json::parse(R"({"setting": "db", "value": "postgresql://qv@db.example.org/directory"})"));
    m_options.environment["QVADMIN_DB"] = "postgresql://qv:secret@other/directory";
    const ChildResult lines = Run({"config", "show", "--origin", "--wide"});
    EXPECT_THAT(lines.out,
                AllOf(StartsWith(R"({"setting":"profile")"), HasSubstr("postgresql://qv:***@other/directory"),
                      HasSubstr("\"QVADMIN_DB\""), HasSubstr("\"QVADMIN_OUTPUT\""), HasSubstr("config.toml:5\""),
                      HasSubstr("\"--wide\""), Not(HasSubstr("secret@"))));
}

TEST_F(ConfigTest, WhatIsWrongInAFileIsNamedWithItsLine)
{
    ExpectRefusal("db = 'sqlite:/a.db'\ndatabse = 'sqlite:/b.db'\n",
                  ":2: there is no setting 'databse'; there are profile, db, password_file, output, ");
    ExpectRefusal("[profiles.test]\nquiet = 'yes'\n", ":2: quiet is true or false");
    ExpectRefusal("\noutput = 'xml'\n", ":2: output 'xml' is not one of table, csv, json, jsonl, plain");
    ExpectRefusal("color = 1\n", ":1: color is a text");
    ExpectRefusal("log = 'a.log'\n", ":1: log is not an absolute path");
    ExpectRefusal("db = 'people.db'\n", ":1: db 'people.db' names no kind of database");
    ExpectRefusal("quiet = true\nwide = \n", ":2: ");
    ExpectRefusal("profiles = 1\n", ":1: profiles is a table");
    ExpectRefusal("[profiles]\ntest = 1\n", ":2: a profile is a table");
    ExpectRefusal("[profiles.test]\nprofile = 'x'\n", ":2: a profile cannot name another");
    ExpectRefusal("db = 'postgresql://qv:secret@h/directory'\n",
                  ":1: db holds a password, and the file is open to others");
    EXPECT_THAT(Run({"user", "list"}).err, Not(HasSubstr("secret")));
    EXPECT_EQ(Run({"--help"}).exit, 0);
}

TEST_F(ConfigTest, CommandsWorkOnTheConfiguredDirectory)
{
    WriteUserFile("db = 'sqlite:" + Path("one.db") + "'\noutput = 'json'\nquiet = true\nlog = '" +
                  Path("commands.log") + "'\n[profiles.two]\ndb = 'sqlite:" + Path("two.db") + "'\n");
    EXPECT_EQ(Run({"db", "init"}).exit, 0);
    EXPECT_EQ(Run({"-p", "two", "db", "init"}).exit, 0);
    EXPECT_EQ(Run({"-p", "two", "user", "create", "amy"}).exit, 0);
    EXPECT_EQ(Run({"user", "list"}).out, "[]\n");
    EXPECT_EQ(Run({"user", "count", "--profile=two"}).out, "1\n");
    m_options.environment["QVADMIN_PROFILE"] = "two";
    EXPECT_EQ(Run({"user", "count"}).out, "1\n");
    EXPECT_EQ(Run({"user", "lock", "amy", "-o", "plain"}).err, "") << "quiet";
    m_options.environment["QVADMIN_DB"] = "sqlite:" + Path("one.db");
    EXPECT_EQ(Run({"user", "count"}).out, "0\n") << "a variable overrides what files say";
    EXPECT_EQ(Run({"-p", "two", "user", "count"}).out, "1\n") << "an option overrides a variable";
    EXPECT_EQ(Run({"-p", "two", "user", "count", "--db", "sqlite:" + Path("one.db")}).out, "0\n");
    EXPECT_EQ(json::parse(Run({"user", "show", "nobody"}).err)["code"], "not_found") << "errors are JSON too";
    EXPECT_EQ(RunWith("user count\n", {"-p", "two", "batch", "-"}).out, "1\n");
    EXPECT_THAT(ReadFile("commands.log"), HasSubstr("\"user lock amy\""));
}

TEST_F(ConfigTest, APasswordInTheCommandLineIsRefused)
{
    for (const char* url : {"postgresql://qv:s3cret@h/db", "mysql://qv:s3cret@h/db", "odbc:DSN=x;PWD=s3cret"}) {
        const ChildResult result = Run({"--db", url, "user", "list"});
        EXPECT_EQ(result.exit, 2);
        EXPECT_THAT(result.err,
                    AllOf(HasSubstr("a password in --db could be read by others; put it into a file that only "
                                    "you can open, and name that with QVADMIN_PASSWORD_FILE"),
                          Not(HasSubstr("s3cret"))));
    }
}

TEST_F(ConfigTest, ThePasswordOfTheDatabaseComesFromElsewhere)
{
    const std::string port = servers::TheMariadb().port;
    const std::string root = servers::NewDatabase("mariadb");
    const std::size_t slash = root.find('/', root.find('@'));
    const std::string name = root.substr(slash + 1, root.find('?') - slash - 1);
    CAConnect admin;
    admin.Open(root.c_str());
    schema::Upgrade(admin);
    admin.Execute("DROP USER IF EXISTS qv_config");
    admin.Execute("CREATE USER qv_config IDENTIFIED BY 'a:b@c/d%25?&;}'");
    admin.Execute(("GRANT SELECT ON " + name + ".* TO qv_config").c_str());
    m_options.environment["QVADMIN_DB"] = "mysql://qv_config@127.0.0.1:" + port + "/" + name;
    const Words count = {"user", "count"};
    EXPECT_EQ(Run(count).exit, 6);
    m_options.environment["QVADMIN_PASSWORD"] = "a:b@c/d%25?&;}";
    EXPECT_EQ(Run(count).out, "0\n") << Run(count).err;
    m_options.environment["QVADMIN_PASSWORD"] = "";
    WriteSecretFile("password", "a:b@c/d%25?&;}\n");
    m_options.environment["QVADMIN_PASSWORD_FILE"] = Path("password");
    EXPECT_EQ(Run(count).out, "0\n");
    m_options.environment["QVADMIN_PASSWORD_FILE"] = "";
    std::filesystem::create_directory(Path("credentials"));
    WriteSecretFile("credentials/qvadmin-password", "a:b@c/d%25?&;}\n");
    m_options.environment["CREDENTIALS_DIRECTORY"] = Path("credentials");
    EXPECT_EQ(Run(count).out, "0\n");
    EXPECT_THAT(Shown(), HasSubstr("password,***,/credentials/qvadmin-password\n"));
    m_options.environment["CREDENTIALS_DIRECTORY"] = "";
    ChildOptions options = m_options;
    options.terminal = true;
    options.input = "a:b@c/d%25?&;}\n";
    ChildProcess asked(QVADMIN_PROGRAM, {"user", "count", "--ask-db-password"}, options);
    const ChildResult result = asked.Finish();
    EXPECT_EQ(result.out, "0\n") << result.err;
    EXPECT_THAT(result.err, HasSubstr("Password for the database: "));
    WriteFile("open", "a:b@c/d%25?&;}\n");
    m_options.environment["QVADMIN_PASSWORD_FILE"] = Path("open");
    EXPECT_THAT(Run(count).err, HasSubstr("is open to others than its owner"));
    admin.Execute("DROP USER qv_config");
}

TEST(DatabasePassword, IsPutWhereADriverLooksForIt)
{
    EXPECT_EQ(console::WithPassword("postgresql://qv@h:5432,i/db?a=b@c", "a@:/?%"),
              "postgresql://qv:%61%40%3A%2F%3F%25@h:5432,i/db?a=b@c");
    EXPECT_EQ(console::WithPassword("odbc:DSN=x;UID=qv?kind=1", "a}b;c?%25"),
              "odbc:DSN=x;UID=qv;PWD={a}}b;c%3F%2525}?kind=1");
    EXPECT_THROW((void)console::WithPassword("mysql://h/db?x=a@b", "x"), Error);
    EXPECT_TRUE(console::TakesPassword("mysql://qv@h/db"));
    for (const char* url : {"sqlite:/a.db", "mysql://qv:x@h/db", "odbc:DSN=x?password-file=/a", "odbc:DSN=x;PWD=y"}) {
        EXPECT_FALSE(console::TakesPassword(url)) << url;
    }
}
