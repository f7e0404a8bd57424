#include "ConsoleOnEngine.h"

#include <fmt/format.h>

#include <string>
#include <vector>

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

// What two directories differ in.

namespace {

class DiffTest : public ConsoleOnEngine {
protected:
    void SetUp() override
    {
        ConsoleOnEngine::SetUp();
        WriteFile("setup.txt", "user create amy --email amy@example.org\n"
                               "user create rory\n"
                               "view create Company\n"
                               "group create /Company/Sales\n"
                               "role create Editors\n"
                               "role add Editors amy\n"
                               "member add /Company/Sales amy\n"
                               "right grant role:Editors mail send 1\n"
                               "setting set Banner hello --genre Console\n");
        ASSERT_EQ(Run({"batch", "setup.txt", "--stop-on-error"}).exit, 0);
        Execute("INSERT INTO Tab_Config (Col_Genre, Col_Name, Col_Data) VALUES ('Server', 'EncryptKey', 'secretkey')");
        WriteSecretFile("secret", "a long password");
        Done({"user", "password", "set", "amy", "--password-file", Path("secret")});
        Done({"export", "before.jsonl"});
        Done({"export", "secret.jsonl", "--with-passwords"});
    }

    std::string Diff(const std::string& other, int exit = 8)
    {
        const ChildResult result = Run({"-o", "csv", "db", "diff", other});
        EXPECT_EQ(result.exit, exit) << result.err;
        m_said = result.err;
        const std::string header = "noun,item,difference,member,here,there\n";
        EXPECT_TRUE(result.out.starts_with(header)) << result.out;
        return result.out.substr(std::min(result.out.size(), header.size()));
    }

    /// Another directory on SQLite, as this one is.
    std::string Copy()
    {
        std::string url = "sqlite:" + Path("copy.db");
        Done({"db", "copy", url});
        return url;
    }

    std::string m_said;
};

} // namespace

TEST_P(DiffTest, OfTheSameIsEmpty)
{
    EXPECT_EQ(Diff("before.jsonl", 0), "");
    EXPECT_EQ(m_said, "there is no difference\n");
    EXPECT_EQ(Diff("secret.jsonl", 0), "");
    EXPECT_EQ(Diff(Copy(), 0), "");
    EXPECT_EQ(Run({"-o", "json", "db", "diff", "before.jsonl"}).out, "[]\n");
}

TEST_P(DiffTest, SaysWhatIsOnlyHereOnlyThereAndWhatDiffers)
{
    const std::string copy = Copy();
    WriteFile("changes.txt", "user set amy --email new@example.org --title Lead\n"
                             "user delete rory --yes\n"
                             "user create clara\n"
                             "group create /Company/Service\n"
                             "member add /Company/Service amy\n"
                             "member remove /Company/Sales amy\n"
                             "right set role:Editors mail send 3\n");
    ASSERT_EQ(Run({"batch", "changes.txt", "--stop-on-error"}).exit, 0);
    const std::string expected = "user,amy,differs,email,new@example.org,amy@example.org\n"
                                 "user,amy,differs,title,Lead,\n"
                                 "user,clara,only here,,,\n"
                                 "user,rory,only there,,,\n"
                                 "group,/Company/Service,only here,,,\n"
                                 "member,user:amy group:/Company/Sales 1,only there,,,\n"
                                 "member,user:amy group:/Company/Service 1,only here,,,\n"
                                 "right,role:Editors mail send,differs,power,3,1\n";
    EXPECT_EQ(Diff("before.jsonl"), expected);
    EXPECT_EQ(m_said, "3 only here, 2 only there, 2 differ\n");
    EXPECT_EQ(Diff(copy), expected);
    const nlohmann::json rows = nlohmann::json::parse(Run({"-o", "json", "db", "diff", "before.jsonl"}).out);
    EXPECT_EQ(rows.back(), nlohmann::json::parse(R"({"noun":"right","item":"role:Editors mail send",
                           "difference":"differs","member":"power","here":3,"there":1})"));
}

TEST_P(DiffTest, SecretsAreComparedAndNotShown)
{
    const std::string copy = Copy();
    WriteSecretFile("other", "another password");
    Done({"user", "password", "set", "amy", "--password-file", Path("other")});
    Execute("UPDATE Tab_Config SET Col_Data = 'otherkey' WHERE Col_Name = 'EncryptKey'");
    EXPECT_EQ(Diff("before.jsonl", 0), "") << "an export has none";
    for (const std::string& other : {copy, std::string("secret.jsonl")}) {
        const std::string diff = Diff(other);
        EXPECT_THAT(diff, AllOf(HasSubstr("user,amy,differs,password,***,***\n"),
                                HasSubstr("setting,Server EncryptKey,differs,data,***,***\n")));
    }
}

TEST_P(DiffTest, NamesAreComparedWithoutCaseAndOnlyMembersThatAreThere)
{
    WriteFile("part.jsonl", "{\"format\":\"qvadmin directory\",\"version\":1}\n"
                            "{\"noun\":\"user\",\"login\":\"AMY\",\"email\":\"amy@example.org\"}\n"
                            "{\"noun\":\"member\",\"member\":{\"user\":\"Amy\"},\"of\":{\"group\":"
                            "\"/company/SALES\"},\"relation\":1}\n");
    EXPECT_THAT(Diff("part.jsonl"),
                AllOf(Not(HasSubstr("user,amy")), Not(HasSubstr("/Sales 1")), HasSubstr("user,rory,only here,,,\n")));
}

TEST_P(DiffTest, ReferencesAreComparedWithoutCase)
{
    Done({"user", "set", "amy", "--department", "/Company/Sales"});
    const std::string head = "{\"format\":\"qvadmin directory\",\"version\":1}\n";
    WriteFile("same.jsonl", head + "{\"noun\":\"department\",\"user\":\"AMY\",\"group\":\"/COMPANY/Sales\"}\n");
    EXPECT_EQ(Diff("same.jsonl", 0), "");
    WriteFile("other.jsonl", head + "{\"noun\":\"department\",\"user\":\"amy\",\"group\":\"/Company/Sale\"}\n");
    EXPECT_EQ(Diff("other.jsonl"), "department,amy,differs,group,/Company/Sales,/Company/Sale\n");
}

TEST_P(DiffTest, AFileThatIsAPartIsComparedWithThatPart)
{
    Done({"user", "create", "elsewhere"});
    Done({"group", "create", "/Company/Service"});
    Done({"member", "add", "/Company/Service", "rory"});
    Done({"right", "grant", "group:/Company/Sales", "mail", "read", "1"});
    Done({"export", "part.jsonl", "--in", "/Company/Sales"});
    Done({"export", "kinds.jsonl", "--nouns", "roles,titles"});
    EXPECT_THAT(ReadFile("part.jsonl"), HasSubstr("\"version\":1,\"in\":\"/Company/Sales\"}\n"));
    EXPECT_THAT(ReadFile("kinds.jsonl"), HasSubstr("\"version\":1,\"nouns\":\"roles,titles\"}\n"));
    EXPECT_EQ(Diff("part.jsonl", 0), "");
    EXPECT_EQ(Diff("kinds.jsonl", 0), "");
    EXPECT_EQ(m_said, "there is no difference\n");
    Done({"role", "create", "Authors"});
    Done({"view", "create", "Another"});
    Done({"user", "create", "clara"});
    Done({"member", "add", "/Company/Sales", "clara", "elsewhere"});
    Done({"group", "create", "/Company/Sales/North"});
    Done({"title", "give", "/Company/Sales", "amy", "Lead"});
    Done({"right", "grant", "user:elsewhere", "mail", "send", "1"});
    Done({"right", "grant", "user:amy", "mail", "send", "1"});
    Done({"right", "grant", "group:/Company/Sales", "mail", "send", "1"});
    Done({"right", "grant", "group:/Company/Service", "mail", "send", "1"});
    EXPECT_EQ(Diff("part.jsonl"), "group,/Company/Sales/North,only here,,,\n"
                                  "member,user:clara group:/Company/Sales 1,only here,,,\n"
                                  "member,user:elsewhere group:/Company/Sales 1,only here,,,\n"
                                  "right,group:/Company/Sales mail send,only here,,,\n"
                                  "right,user:amy mail send,only here,,,\n");
    EXPECT_THAT(m_said, HasSubstr("left alone, since part.jsonl has no line of that kind: 1 title\n"));
    EXPECT_EQ(Diff("kinds.jsonl"),
              "role,Authors,only here,,,\ntitle,group:/Company/Sales user:amy Lead,only here,,,\n");
    WriteFile("later.jsonl", "{\"format\":\"qvadmin directory\",\"version\":1,\"nouns\":\"users,cats\"}\n");
    EXPECT_THAT(Run({"db", "diff", "later.jsonl"}).err, HasSubstr("later.jsonl:1: unknown noun 'cats'"));
}

TEST_P(DiffTest, RefusesWhatIsNoDirectory)
{
    WriteFile("people.csv", "login\namy\n");
    WriteFile("bad.jsonl", "{\"format\":\"qvadmin directory\",\"version\":1}\n{\"noun\":\"cat\"}\n");
    EXPECT_THAT(Run({"db", "diff", "people.csv"}).err, HasSubstr("people.csv is not an exported directory"));
    EXPECT_THAT(Run({"db", "diff", "bad.jsonl"}).err, HasSubstr("bad.jsonl:2: unknown noun"));
    EXPECT_EQ(Run({"db", "diff", "missing.jsonl"}).exit, 1);
    const ChildResult folder = Run({"db", "diff", "."});
    EXPECT_EQ(folder.exit, 1);
    EXPECT_EQ(folder.err, "qvadmin: cannot read .: Is a directory\n");
    EXPECT_EQ(Run({"db", "diff", "sqlite:" + Path("missing.db")}).exit, 6);
    const ChildResult password = Run({"db", "diff", "postgresql://amy:SECRET@localhost:1/d"});
    EXPECT_EQ(password.exit, 2);
    EXPECT_THAT(password.err, AllOf(HasSubstr("a password in the other directory"), Not(HasSubstr("SECRET"))));
}

INSTANTIATE_TEST_SUITE_P(Engines, DiffTest, Engines(), EngineName);
