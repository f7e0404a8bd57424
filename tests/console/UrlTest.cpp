#include "console/Url.h"

#include "console/ExitCode.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace console;
using namespace management;

TEST(UrlTest, TheOptionGoesBeforeTheEnvironmentAndThatBeforeTheDataDirectory)
{
    ::setenv("QVADMIN_DB", "sqlite:/env.db", 1);
    ::setenv("XDG_DATA_HOME", "/what?/100%25", 1);
    EXPECT_EQ(ChooseUrl("sqlite:/option.db"), "sqlite:/option.db");
    EXPECT_EQ(ChooseUrl(std::nullopt), "sqlite:/env.db");
    ::unsetenv("QVADMIN_DB");
    EXPECT_EQ(ChooseUrl(std::nullopt), "sqlite:/what%3F/100%2525/quorvel/directory.db");
    EXPECT_EQ(SqliteFile(ChooseUrl(std::nullopt)), "/what?/100%25/quorvel/directory.db");
    ::setenv("XDG_DATA_HOME", "/what%3f", 1);
    EXPECT_EQ(ChooseUrl(std::nullopt), "sqlite:/what%253f/quorvel/directory.db");
    EXPECT_EQ(SqliteFile(ChooseUrl(std::nullopt)), "/what%3f/quorvel/directory.db");
    EXPECT_EQ(SqliteFile("sqlite:/what%3f"), "/what?");
    ::setenv("XDG_DATA_HOME", "relative", 1);
    ::setenv("HOME", "/home/amy", 1);
    EXPECT_EQ(ChooseUrl(std::nullopt), "sqlite:/home/amy/.local/share/quorvel/directory.db");
}

TEST(UrlTest, ATextWithoutASchemeIsRefused)
{
    for (const char* url : {"", "people.db", "/srv/people.db", "./a:b", ":memory:"}) {
        EXPECT_THROW((void)ChooseUrl(url), Error) << url;
    }
}

TEST(UrlTest, ATextWithoutASchemeIsNotRepeatedWhereItMayHaveAPassword)
{
    for (const char* url : {"DSN=x;UID=a;PWD=secret", "//amy:secret@host/db", "sqlite://amy:secret@host/db",
                            "sqlite://amy:se/secret@host", "sqlite:amy:secret@host"}) {
        try {
            (void)ChooseUrl(url);
            ADD_FAILURE() << url;
        } catch (const Error& refusal) {
            EXPECT_EQ(std::string(refusal.what()).find("secret"), std::string::npos) << refusal.what();
        }
    }
}

TEST(UrlTest, AFileThatNamesNoModeIsNotMade)
{
    EXPECT_EQ(WithoutCreating("sqlite:/a.db"), "sqlite:/a.db?mode=rw");
    EXPECT_EQ(WithoutCreating("sqlite:/a.db?kind=3"), "sqlite:/a.db?kind=3&mode=rw");
    EXPECT_EQ(WithoutCreating("sqlite:/a.db?mode=ro"), "sqlite:/a.db?mode=ro");
    EXPECT_EQ(WithoutCreating("sqlite:/a.db?kind=3&mode=rwc"), "sqlite:/a.db?kind=3&mode=rwc");
    EXPECT_EQ(WithoutCreating("sqlite::memory:"), "sqlite::memory:");
    EXPECT_EQ(WithoutCreating("postgresql://a/b"), "postgresql://a/b");
    EXPECT_TRUE(MakesFile("sqlite:/a.db"));
    EXPECT_FALSE(MakesFile("sqlite:/a.db?mode=rw"));
    EXPECT_FALSE(MakesFile("sqlite::memory:"));
}

TEST(UrlTest, PasswordsAreNotShown)
{
    EXPECT_EQ(ShownUrl("postgresql://amy:secret@host:5432/db"), "postgresql://amy:***@host:5432/db");
    EXPECT_EQ(ShownUrl("postgresql://amy:se@cret@host/db"), "postgresql://amy:***@host/db");
    EXPECT_EQ(ShownUrl("postgresql://host:5432/db"), "postgresql://host:5432/db");
    EXPECT_EQ(ShownUrl("odbc:DSN=x;PWD=secret;kind=1"), "odbc:DSN=x;PWD=***;kind=1");
    EXPECT_EQ(ShownUrl("odbc:DSN=x;PWD=se&cr=et?kind=1"), "odbc:DSN=x;PWD=***");
    EXPECT_EQ(ShownUrl("odbc:DSN=x; pwd = {se;cr}}et};UID=amy"), "odbc:DSN=x; pwd =***;UID=amy");
    EXPECT_EQ(ShownUrl("odbc:Password={a}b;c={d};UID=amy"), "odbc:Password=***;c={d};UID=amy");
    EXPECT_EQ(ShownUrl("odbc:PWD={se;cr}}et;UID=amy"), "odbc:PWD=***");
    EXPECT_EQ(ShownUrl("odbc:PWD={a;b"), "odbc:PWD=***");
    EXPECT_EQ(ShownUrl("odbc:PWD="), "odbc:PWD=***");
    EXPECT_EQ(ShownUrl("odbc:;PWD"), "odbc:;***");
    EXPECT_EQ(ShownUrl("odbc:people"), "odbc:***");
    EXPECT_EQ(ShownUrl("odbc:DSN=x;PWD=se;cret;UID=amy"), "odbc:DSN=x;PWD=***;***;UID=amy");
    EXPECT_EQ(ShownUrl("odbc:DSN=x;PWD=se;cret?kind=1"), "odbc:DSN=x;PWD=***;***");
    EXPECT_EQ(ShownUrl("odbc:DSN=x;pqopt={password = secret}"), "odbc:DSN=x;pqopt=***");
    EXPECT_EQ(ShownUrl("odbc:DSN=x?kind=1&password-file=/etc/password"),
              "odbc:DSN=x?kind=1&password-file=/etc/password");
    EXPECT_EQ(ShownUrl("odbc:DSN=x?password-file=/p&password=secret"), "odbc:DSN=***");
    EXPECT_EQ(ShownUrl("odbc:Driver={x;PWD=y};PASSWORD=secret;pqopt={user=a password=b}"),
              "odbc:Driver=***;PASSWORD=***;pqopt=***");
    EXPECT_EQ(ShownUrl("odbc:Driver={A//B};Server=tcp:h;UID=amy@h?password-file=/p&kind=1"),
              "odbc:Driver={A//B};Server=tcp:h;UID=amy@h?password-file=/p&kind=1");
    EXPECT_EQ(ShownUrl("mysql://host/db?password=secret"), "mysql://host/db?password=***");
    EXPECT_EQ(ShownUrl("sqlite:/pwd=1/a:b@c"), "sqlite:/pwd=1/a:b@c");
    EXPECT_EQ(ShownUrl("sqlite:/a.db?password=secret&mode=ro"), "sqlite:/a.db?password=***");
    EXPECT_EQ(ShownUrl("sqlite://amy:secret@host/db"), "sqlite://amy:***@host/db");
    EXPECT_EQ(ShownUrl("postgresql:amy:secret@host/db"), "postgresql:amy:***@host/db");
    EXPECT_EQ(ShownUrl("postgresql://amy:se/cr?et@host/db"), "postgresql://amy:***@host/db");
    EXPECT_EQ(ShownUrl("postgresql://amy:secret/db"), "postgresql://amy:***");
    EXPECT_EQ(ShownUrl("postgresql://[::1]:5432/db?kind=3"), "postgresql://[::1]:5432/db?kind=3");
    EXPECT_EQ(ShownUrl("postgresql://amy@h1:5432,h2:5433/db"), "postgresql://amy@h1:5432,h2:5433/db");
    EXPECT_EQ(ShownUrl("postgresql://[amy:secret@host/db"), "postgresql://[amy:***@host/db");
    EXPECT_EQ(ShownUrl("postgresql://[amy:sec]ret@host/db"), "postgresql://[amy:***@host/db");
}

// What stands in a URL for something else cuts such a password in pieces; where it ends is not to be told.
TEST(UrlTest, PasswordsAreNotShownWhateverIsInThem)
{
    for (const char* rest : {"a;b", "a&b", "a&b=c", "a;PWD=b;c", "a?b", "a#b"}) {
        EXPECT_EQ(ShownUrl(std::string("mysql://host/db?password=") + rest), "mysql://host/db?password=***");
        EXPECT_EQ(ShownUrl(std::string("postgresql://host/db?kind=3&Pwd=") + rest),
                  "postgresql://host/db?kind=3&Pwd=***");
        EXPECT_EQ(ShownUrl(std::string("postgresql://host/db?sslpassword=") + rest),
                  "postgresql://host/db?sslpassword=***");
        EXPECT_EQ(ShownUrl(std::string("mysql://host/db?passwd=") + rest), "mysql://host/db?passwd=***");
    }
    EXPECT_EQ(ShownUrl("postgresql://host/db?passfile=/etc/p&kind=3"), "postgresql://host/db?passfile=/etc/p&kind=3");
    EXPECT_EQ(ShownUrl("ODBC:DSN=x;PWD=se;cret"), "ODBC:DSN=x;PWD=***");
    EXPECT_EQ(ShownUrl("--password=se&cret"), "--password=***");
}
