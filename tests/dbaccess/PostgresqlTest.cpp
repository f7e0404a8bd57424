#include "dbaccess/CAConnect.h"
#include "dbaccess/CADateTime.h"
#include "dbaccess/CARecordset.h"
#include "tests/dbaccess/Query.h"
#include "tests/platform/AnsiCodePageScope.h"
#include "tests/servers/ScriptedServer.h"
#include "tests/servers/Servers.h"
#include "tests/support/Keepalive.h"
#include "tests/support/Memory.h"
#include "tests/support/Raised.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using testing::AnyOf;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;

namespace {

constexpr const char* kRolledBack = "the engine has rolled the transaction back after an earlier error []";
constexpr const char* kEndlessSeries = "SELECT generate_series(1, 1000000000000), 'some text that takes room'";

class PostgresqlTest : public testing::Test {
protected:
    PostgresqlTest() : m_url(servers::NewDatabase("postgresql")) { m_conn.Open(m_url.c_str()); }

    std::string TextOf(const std::string& sql) { return ::TextOf(m_conn, sql); }

    /// The names that stand in the database's URL.
    std::string Database() { return TextOf("SELECT current_database()"); }
    static std::string Port() { return servers::ThePostgresql().port; }

    /// Makes the server end the connection of this test.
    void Terminate()
    {
        const std::string process = TextOf("SELECT pg_backend_pid()");
        CAConnect other;
        other.Open(m_url.c_str());
        EXPECT_EQ(::TextOf(other, "SELECT pg_terminate_backend(" + process + ", 10000)"), "1");
    }

    static std::string RaisedByOpening(const std::string& url)
    {
        CAConnect conn;
        return RaisedWithCode([&] { conn.Open(url.c_str()); });
    }

    std::string m_url;
    CAConnect m_conn;
};

class EnvironmentScope {
public:
    EnvironmentScope(const char* name, const char* value) : m_name(name) { ::setenv(name, value, 1); }
    EnvironmentScope(const EnvironmentScope&) = delete;
    EnvironmentScope& operator=(const EnvironmentScope&) = delete;
    ~EnvironmentScope() { ::unsetenv(m_name); }

private:
    const char* m_name;
};

// ---- What a scripted server says

constexpr const char* kDoesNotEncrypt = "N";

std::string PasswordRequest(char method, const std::string& more = {})
{
    return std::string{'R', 0, 0, 0, static_cast<char>(8 + more.size()), 0, 0, 0, method} + more;
}

TEST_F(PostgresqlTest, NamesItsEngineAndKind)
{
    EXPECT_THAT(std::string(m_conn.GetEngineName()), testing::MatchesRegex("PostgreSQL [0-9.]+"));
    EXPECT_EQ(m_conn.m_nDBType, 3);
    m_conn.Open((m_url + "&kind=1").c_str());
    EXPECT_EQ(m_conn.m_nDBType, 1);
}

// ---- Values

TEST_F(PostgresqlTest, ReadsTheTypesThatThereAre)
{
    CARecordset rs;
    Open(rs,
         "SELECT 7::smallint, -8, 9223372036854775807, TRUE, FALSE, 0.1::real, 1e300::float8, 12.50, 12::numeric, "
         "NULL::integer, '', NULL::text, TIMESTAMP '2013-05-07 09:03:02', DATE '2013-05-07', '\\x00ff'::bytea, "
         "'NaN'::float8",
         m_conn);
    const std::string expected[] = {
        "7", "-8", "9223372036854775807", "1",          "0",       "0.1", "1e+300", "12.5", "12", "",
        "",  "",   "2013-05-07 09:03:02", "2013-05-07", "\\x00ff", "nan"};
    ASSERT_EQ(rs.GetColumnCount(), static_cast<long>(std::size(expected)));
    for (long i = 1; i <= rs.GetColumnCount(); ++i) {
        EXPECT_EQ(std::string(rs.GetValueToStr(i, true)), expected[i - 1]) << i;
    }
    CString text = "kept";
    EXPECT_TRUE(rs.GetValue(11, text, true));
    EXPECT_STREQ(text, "");
    int number = 5;
    EXPECT_FALSE(rs.GetValue(10, number));
    EXPECT_EQ(number, 5);
    bool flag = false;
    EXPECT_TRUE(rs.GetValue(4, flag));
    EXPECT_TRUE(flag);
    CADateTime time;
    EXPECT_TRUE(rs.GetValue(13, time));
    EXPECT_EQ(time.GetOleDateTime(), COleDateTime(2013, 5, 7, 9, 3, 2));
}

TEST_F(PostgresqlTest, ComparesADateLiteralWithTimestampsDatesAndTexts)
{
    m_conn.Execute("CREATE TABLE t (moment timestamp(0), day date, text varchar(19))");
    m_conn.Execute("INSERT INTO t VALUES ('2013-05-07 09:03:02', '2013-05-07', '2013-05-07 09:03:02')");
    const std::string at = m_conn.GetDateStrOnSQL("2013-05-07 09:03:02").GetString();
    const std::string before = m_conn.GetDateStrOnSQL("2013-05-07").GetString();
    const auto count = [this](const std::string& where) { return TextOf("SELECT COUNT(*) FROM t WHERE " + where); };
    EXPECT_EQ(count("moment <= " + at), "1");
    EXPECT_EQ(count("moment <= " + before), "0");
    EXPECT_EQ(count("text <= " + at), "1");
    EXPECT_EQ(count("text <= " + before), "0");
    EXPECT_EQ(count("day = " + before), "1");
}

TEST_F(PostgresqlTest, DependsOnNoPresetOfTheServerOrTheEnvironment)
{
    for (const std::string preset :
         {"datestyle = 'German'", "standard_conforming_strings = off", "extra_float_digits = -10",
          "bytea_output = 'escape'", "client_encoding = 'LATIN1'"}) {
        m_conn.Execute(("ALTER DATABASE " + Database() + " SET " + preset).c_str());
    }
    const EnvironmentScope style("PGDATESTYLE", "SQL, DMY");
    const EnvironmentScope encoding("PGCLIENTENCODING", "LATIN1");
    m_conn.Open(m_url.c_str());
    EXPECT_EQ(TextOf("SELECT DATE '2013-05-07'"), "2013-05-07");
    EXPECT_EQ(TextOf("SELECT 'a\\b'"), "a\\b");
    EXPECT_EQ(TextOf("SELECT 0.1::float8 + 0.2::float8"), "0.30000000000000004");
    EXPECT_EQ(TextOf("SELECT '\\x00ff'::bytea"), "\\x00ff");
    EXPECT_EQ(TextOf("SELECT 'Зоя'"), "Зоя");
    EXPECT_EQ(TextOf("SELECT length('Зоя')"), "3");
}

TEST_F(PostgresqlTest, HandsOptionsOfTheSessionOn)
{
    m_conn.Open((m_url + "&options=-c search_path=elsewhere -c statement_timeout=7s").c_str());
    EXPECT_EQ(TextOf("SHOW search_path"), "elsewhere");
    EXPECT_EQ(TextOf("SHOW statement_timeout"), "7s");
    EXPECT_THAT(TextOf("SHOW datestyle"), HasSubstr("ISO"));
    const EnvironmentScope options("PGOPTIONS", "-c search_path=environment");
    m_conn.Open(m_url.c_str());
    EXPECT_EQ(TextOf("SHOW search_path"), "environment");
}

TEST_F(PostgresqlTest, KeepsTextsOfACodePageApartFromQuotesAndBackslashes)
{
    struct Sample {
        UINT codePage;
        const char* text;
    };
    // Second bytes that are a backslash, first bytes before a quote, a column named in the code page.
    for (const Sample& sample :
         {Sample{936, "\x95\x5c'\xd6\xd0'"}, Sample{950, "\xa5\x5c\\'\xb3\x5c"}, Sample{1252, "Jos\xe9'\\"}}) {
        const AnsiCodePageScope scope(sample.codePage);
        const CString escaped = m_conn.EscapeLiteral(sample.text);
        EXPECT_EQ(TextOf(std::string("SELECT '") + escaped.GetString() + "'"), sample.text);
        CARecordset rs;
        Open(rs, std::string("SELECT 'x' AS \"") + sample.text + "\"", m_conn);
        EXPECT_EQ(std::string(rs.GetColumnName(1)), sample.text);
        EXPECT_EQ(std::string(rs.GetValueToStrByName(sample.text, true)), "x");
        EXPECT_THAT(RaisedWithCode([&] { m_conn.Execute((std::string("SELECT \"") + sample.text + "\"").c_str()); }),
                    HasSubstr(sample.text));
    }
}

// ---- Results

TEST_F(PostgresqlTest, ReadsAMillionRowsInTheMemoryOfAFew)
{
    CARecordset rs;
    Open(rs, "SELECT i, 'some text that takes room' FROM generate_series(1, 1000000) AS n(i)", m_conn);
    const std::size_t before = MemoryInUse();
    int last = 0;
    int rows = 0;
    for (; rs.IsEOF() == 0; rs.MoveNext()) {
        rs.GetValue(1, last);
        ++rows;
        if (rows % 100000 == 0) {
            EXPECT_LT(MemoryInUse(), before + kFlatMemory) << rows;
        }
    }
    EXPECT_EQ(rows, 1000000);
    EXPECT_EQ(last, 1000000);
}

TEST_F(PostgresqlTest, ClosesAResultWithoutReadingWhatIsLeft)
{
    for (int i = 0; i < 20; ++i) {
        CARecordset rs;
        Open(rs, kEndlessSeries, m_conn);
        rs.MoveNext();
        EXPECT_STREQ(rs.GetValueToStr(1, true), "2");
        rs.Close();
        EXPECT_EQ(TextOf("SELECT 'ready'"), "ready");
    }
}

TEST_F(PostgresqlTest, ClosesAResultOfAStatementWithASemicolonInAText)
{
    CARecordset rs;
    Open(rs, "SELECT generate_series(1, 1000000000000), 'a;b'", m_conn);
    EXPECT_STREQ(rs.GetValueToStr(2, true), "a;b");
    rs.Close();
    EXPECT_EQ(TextOf("SELECT 'ready'"), "ready");
}

TEST_F(PostgresqlTest, KeepsATransactionWhoseResultsAreClosedEarly)
{
    m_conn.Execute("CREATE TABLE t (a integer)");
    m_conn.BeginTrans();
    for (int i = 0; i < 10; ++i) {
        m_conn.Execute("INSERT INTO t VALUES (1)");
        EXPECT_STREQ(TextOf(kEndlessSeries).c_str(), "1");
        EXPECT_EQ(TextOf("SELECT 1 / (3 - i) FROM generate_series(1, 9) AS n(i) -- fails in a row that nobody reads"),
                  "0");
    }
    EXPECT_EQ(TextOf("SELECT COUNT(*) FROM t"), "10");
    m_conn.CommitTrans();
    EXPECT_EQ(TextOf("SELECT COUNT(*) FROM t"), "10");
}

TEST_F(PostgresqlTest, NeverLetsALateCancelHitTheNextStatement)
{
    m_conn.Execute("CREATE TABLE t (a integer)");
    m_conn.Execute("INSERT INTO t VALUES (0)");
    // A driver that does not wait for its cancels is found out by the 350th on average.
    constexpr int kCloses = 2000;
    for (int i = 0; i < kCloses; ++i) {
        // From results whose end has arrived, over ones that the server has just sent, to ones that it is sending.
        const int rows = i % 40 == 1 ? 100000 : i % 4 == 0 ? 3000 + (i * 131) % 5000 : (i * 131) % 1500;
        CARecordset rs;
        Open(rs, "SELECT generate_series(1, " + std::to_string(rows) + "), 'some text'", m_conn);
        for (int read = i % 50; read > 0; --read) {
            rs.MoveNext();
        }
        rs.Close();
        ASSERT_EQ(m_conn.Execute("UPDATE t SET a = a + 1"), 1) << i;
    }
    EXPECT_EQ(TextOf("SELECT a FROM t"), std::to_string(kCloses));
}

TEST_F(PostgresqlTest, KeepsWhatAStatementWroteWhoseRowsNobodyRead)
{
    m_conn.Execute("CREATE TABLE t (a integer, b text)");
    const std::string insert =
        "INSERT INTO t SELECT i, repeat('x', 50) FROM generate_series(1, 50000) AS n(i) RETURNING a, b";
    EXPECT_EQ(TextOf(insert), "1");
    EXPECT_EQ(TextOf("SELECT COUNT(*) FROM t"), "50000");
    EXPECT_EQ(TextOf("WITH w AS (" + insert + ") SELECT * FROM w"), "1");
    EXPECT_EQ(TextOf("SELECT COUNT(*) FROM t"), "100000");
}

TEST_F(PostgresqlTest, ReadsResultsThatAreOpenAtTheSameTime)
{
    CARecordset outer;
    Open(outer, "SELECT i, CASE WHEN i % 2 = 0 THEN repeat('y', i) END FROM generate_series(1, 3000) AS n(i)", m_conn);
    int rows = 0;
    for (; outer.IsEOF() == 0; outer.MoveNext()) {
        ++rows;
        int number = 0;
        outer.GetValue(1, number);
        EXPECT_EQ(number, rows);
        EXPECT_EQ(TextOf("SELECT " + std::to_string(number)), std::to_string(rows));
        CString text = "none";
        EXPECT_EQ(outer.GetValue(2, text, true), number % 2 == 0);
        EXPECT_EQ(text.GetLength(), number % 2 == 0 ? number : 4);
    }
    EXPECT_EQ(rows, 3000);
    EXPECT_NE(outer.MoveFirst(), 0);
    EXPECT_STREQ(outer.GetValueToStr(1, true), "1");
}

TEST_F(PostgresqlTest, ReadsAResultOverTheEndOfItsTransactionAndConnection)
{
    m_conn.BeginTrans();
    CARecordset rs;
    Open(rs, "SELECT generate_series(1, 5000)", m_conn);
    m_conn.RollbackTrans();
    m_conn.Close();
    int rows = 1;
    while (rs.MoveNext() != 0) {
        ++rows;
    }
    EXPECT_EQ(rows, 5000);
}

TEST_F(PostgresqlTest, RaisesAnErrorWhereTheReaderComesToIt)
{
    const std::string sql = "SELECT 10 / (3 - i) FROM generate_series(1, 9) AS n(i)";
    for (const bool interrupted : {false, true}) {
        CARecordset rs;
        Open(rs, sql, m_conn);
        if (interrupted) {
            EXPECT_EQ(TextOf("SELECT 'between'"), "between");
        }
        EXPECT_STREQ(rs.GetValueToStr(1, true), "5");
        EXPECT_NE(rs.MoveNext(), 0);
        EXPECT_STREQ(rs.GetValueToStr(1, true), "10");
        EXPECT_EQ(RaisedWithCode([&] { rs.MoveNext(); }), "division by zero [PostgreSQL 22012]");
        EXPECT_NE(rs.IsEOF(), 0);
        EXPECT_EQ(TextOf("SELECT 'ready'"), "ready");
    }
}

TEST_F(PostgresqlTest, HasColumnsWithoutRows)
{
    CARecordset rs;
    Open(rs, "SELECT 1 AS \"One\", 2 AS two WHERE FALSE", m_conn);
    EXPECT_NE(rs.IsEOF(), 0);
    EXPECT_EQ(rs.GetColumnCount(), 2);
    EXPECT_STREQ(rs.GetColumnName(1), "One");
    EXPECT_EQ(rs.GetColumnNumber("TWO"), 2);
}

// ---- Statements

TEST_F(PostgresqlTest, RunsNothingOfATextThatHoldsASecondStatement)
{
    m_conn.Execute("CREATE TABLE t (a text)");
    m_conn.Execute("INSERT INTO t VALUES ('kept; and read')");
    for (const std::string sql : {"SELECT a FROM t WHERE a = 'x'; DELETE FROM t; --'", "DELETE FROM t; SELECT 1",
                                  "SELECT 1;\n;DELETE FROM t", "BEGIN; DELETE FROM t; COMMIT"}) {
        EXPECT_THAT(RaisedWithCode([&] { m_conn.Execute(sql.c_str()); }), EndsWith("[PostgreSQL 42601]")) << sql;
        EXPECT_THAT(RaisedWithCode([&] { TextOf(sql); }), EndsWith("[PostgreSQL 42601]")) << sql;
        EXPECT_EQ(TextOf("SELECT a FROM t WHERE a = 'kept; and read' ;"), "kept; and read");
    }
}

TEST_F(PostgresqlTest, CountsRowsThatWereWrittenNotRowsThatWereRead)
{
    EXPECT_EQ(m_conn.Execute("CREATE TABLE t AS SELECT generate_series(1, 3) AS a"), 0);
    EXPECT_EQ(m_conn.Execute("SELECT a FROM t"), 0);
    EXPECT_EQ(m_conn.Execute("DELETE FROM t WHERE a > 1 RETURNING a"), 2);
}

TEST_F(PostgresqlTest, RefusesToCopyToAndFromTheClient)
{
    m_conn.Execute("CREATE TABLE t (a integer)");
    m_conn.Execute("INSERT INTO t SELECT generate_series(1, 100000)");
    for (const char* sql : {"COPY t FROM STDIN", "COPY t TO STDOUT", "COPY t TO STDOUT;"}) {
        EXPECT_EQ(RaisedWithCode([&] { m_conn.Execute(sql); }), "COPY from and to the client is not supported []");
        EXPECT_EQ(RaisedWithCode([&] { TextOf(sql); }), "COPY from and to the client is not supported []");
        EXPECT_EQ(TextOf("SELECT COUNT(*) FROM t"), "100000");
    }
}

TEST_F(PostgresqlTest, PrintsNoNotices)
{
    testing::internal::CaptureStderr();
    m_conn.Execute("DROP TABLE IF EXISTS nowhere");
    m_conn.Execute("DO $$ BEGIN RAISE WARNING 'hear this'; END $$");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// ---- Transactions

TEST_F(PostgresqlTest, RefusesEverythingInAFailedTransactionAndItsCommit)
{
    m_conn.Execute("CREATE TABLE t (a integer)");
    m_conn.BeginTrans();
    m_conn.Execute("INSERT INTO t VALUES (1)");
    EXPECT_THAT(RaisedWithCode([&] { TextOf("SELECT a FROM nowhere"); }), EndsWith("[PostgreSQL 42P01]"));
    EXPECT_THAT(RaisedWithCode([&] { m_conn.Execute("INSERT INTO t VALUES (2)"); }), EndsWith("[PostgreSQL 25P02]"));
    EXPECT_THAT(RaisedWithCode([&] { TextOf("SELECT 1"); }), EndsWith("[PostgreSQL 25P02]"));
    EXPECT_EQ(RaisedWithCode([&] { m_conn.CommitTrans(); }), kRolledBack);
    EXPECT_EQ(RaisedWithCode([&] { m_conn.Execute("INSERT INTO t VALUES (3)"); }), kRolledBack);
    EXPECT_EQ(RaisedWithCode([&] { TextOf("SELECT 1"); }), kRolledBack);
    m_conn.RollbackTrans();
    EXPECT_EQ(TextOf("SELECT COUNT(*) FROM t"), "0");
}

TEST_F(PostgresqlTest, RaisesWhatIsFoundWrongOnlyAtTheCommit)
{
    m_conn.Execute("CREATE TABLE t (a integer UNIQUE DEFERRABLE INITIALLY DEFERRED, b text)");
    m_conn.Execute("INSERT INTO t VALUES (1, '')");
    for (const char* sql : {"INSERT INTO t VALUES (1, '')", "INSERT INTO t VALUES (1, 'a;b')",
                            "INSERT INTO t VALUES (1, 'a;b') RETURNING a"}) {
        EXPECT_THAT(RaisedWithCode([&] { m_conn.Execute(sql); }), EndsWith("[PostgreSQL 23505]")) << sql;
    }
    m_conn.BeginTrans();
    m_conn.Execute("INSERT INTO t VALUES (1, '')");
    EXPECT_THAT(RaisedWithCode([&] { m_conn.CommitTrans(); }), EndsWith("[PostgreSQL 23505]"));
    EXPECT_EQ(RaisedWithCode([&] { m_conn.Execute("INSERT INTO t VALUES (2, '')"); }), kRolledBack);
    m_conn.RollbackTrans();
    EXPECT_EQ(TextOf("SELECT COUNT(*) FROM t"), "1");
}

// ---- Connections

TEST_F(PostgresqlTest, KnowsThatItsConnectionIsLostAndOpensAgain)
{
    Terminate();
    EXPECT_THAT(RaisedWithCode([&] { m_conn.Execute("CREATE TABLE t (a integer)"); }),
                AnyOf(EndsWith("[PostgreSQL 57P01]"), EndsWith("[PostgreSQL 08006]")));
    EXPECT_FALSE(m_conn.IsOpen());
    EXPECT_EQ(RaisedWithCode([&] { m_conn.Execute("CREATE TABLE t (a integer)"); }),
              "the database connection is not open []");
    m_conn.Open(m_url.c_str());
    EXPECT_EQ(TextOf("SELECT COUNT(*) FROM pg_tables WHERE tablename = 't'"), "0");
}

TEST_F(PostgresqlTest, RaisesWhenItsConnectionIsLostInTheMiddleOfAResult)
{
    const std::string process = TextOf("SELECT pg_backend_pid()");
    CARecordset rs;
    Open(rs, kEndlessSeries, m_conn);
    CAConnect other;
    other.Open(m_url.c_str());
    EXPECT_EQ(::TextOf(other, "SELECT pg_terminate_backend(" + process + ")"), "1");
    EXPECT_THAT(RaisedWithCode([&] {
                    while (rs.MoveNext() != 0) {
                    }
                }),
                AnyOf(EndsWith("[PostgreSQL 57P01]"), EndsWith("[PostgreSQL 08006]")));
    EXPECT_FALSE(m_conn.IsOpen());
    rs.Close();
}

TEST_F(PostgresqlTest, RollsBackWhatALostConnectionHadBegun)
{
    m_conn.Execute("CREATE TABLE t (a integer)");
    m_conn.BeginTrans();
    m_conn.Execute("INSERT INTO t VALUES (1)");
    Terminate();
    EXPECT_NE(RaisedWithCode([&] { m_conn.CommitTrans(); }), kNothingRaised);
    EXPECT_FALSE(m_conn.IsOpen());
    m_conn.Open(m_url.c_str());
    EXPECT_EQ(TextOf("SELECT COUNT(*) FROM t"), "0");
}

TEST_F(PostgresqlTest, GoesThroughAListOfHosts)
{
    const std::string url = "postgresql://qv@127.0.0.1:1,127.0.0.1:" + Port() + "/" + Database();
    m_conn.Open((url + "?target_session_attrs=read-write&sslmode=prefer").c_str());
    EXPECT_EQ(TextOf("SELECT inet_server_port()"), Port());
    const std::string error = RaisedByOpening(url + "?target_session_attrs=read-only");
    EXPECT_THAT(error, HasSubstr("port 1 failed"));
    EXPECT_THAT(error, HasSubstr("; connection to server at \"127.0.0.1\", port " + Port()));
    EXPECT_THAT(error, EndsWith("session is not read-only [PostgreSQL 08001]"));
}

TEST_F(PostgresqlTest, PassesOverAHostThatNeverAnswers)
{
    const ScriptedServer mute;
    m_conn.Open(
        ("postgresql://qv@127.0.0.1:" + mute.Port() + ",127.0.0.1:" + Port() + "/" + Database() + "?connect_timeout=2")
            .c_str());
    EXPECT_EQ(TextOf("SELECT inet_server_port()"), Port());
    const std::string silent =
        "connection to server at \"127.0.0.1\", port " + mute.Port() + " failed: timeout expired";
    EXPECT_EQ(RaisedByOpening("postgresql://qv@127.0.0.1:" + mute.Port() + "/db?connect_timeout=2"),
              "cannot connect: " + silent + " [PostgreSQL 08001]");
    EXPECT_THAT(
        RaisedByOpening("postgresql://qv@127.0.0.1:" + mute.Port() + ",127.0.0.1:1/db?connect_timeout=2"),
        AllOf(HasSubstr(silent + "; connection to server at \"127.0.0.1\", port 1 failed"), HasSubstr("08001")));
}

TEST_F(PostgresqlTest, LooksForAServerOfTheWantedKindBehindOneThatNeverAnswers)
{
    const ScriptedServer mute;
    for (const std::string kind : {"read-write", "primary", "prefer-standby"}) {
        m_conn.Open(("postgresql://qv@127.0.0.1:" + mute.Port() + ",127.0.0.1:" + Port() + "/" + Database() +
                     "?connect_timeout=2&target_session_attrs=" + kind)
                        .c_str());
        EXPECT_EQ(TextOf("SELECT inet_server_port()"), Port()) << kind;
    }
}

TEST_F(PostgresqlTest, TakesUserAndFolderOfTheSocketAsNamesWithCodes)
{
    std::string folder = servers::ThePostgresql().socketFolder;
    for (std::size_t at = folder.find('/'); at != std::string::npos; at = folder.find('/', at)) {
        folder.replace(at, 1, "%2F");
    }
    m_conn.Open(("postgresql://q%76@" + folder + ":" + Port() + "/" + Database()).c_str());
    EXPECT_EQ(TextOf("SELECT current_user"), "qv");
}

TEST_F(PostgresqlTest, SaysWhyItCannotConnectInOneSentence)
{
    EXPECT_EQ(RaisedByOpening("postgresql://qv@127.0.0.1:" + Port() + "/nowhere"),
              "cannot connect: connection to server at \"127.0.0.1\", port " + Port() +
                  " failed: FATAL:  database \"nowhere\" does not exist [PostgreSQL 08001]");
}

/// Lets a role in by its password only.
void DemandPassword(CAConnect& conn, const std::string& role, const std::string& password,
                    const std::string& method = "scram-sha-256")
{
    conn.Execute(("CREATE ROLE " + role + " LOGIN PASSWORD '" + password + "'").c_str());
    CARecordset rs;
    rs.Open("SELECT pg_read_file('pg_hba.conf'), current_setting('hba_file'), pg_conf_load_time()", &conn,
            adbcCursorStatic, adbcLockOptimistic, adbcCommandTable);
    const std::string rules =
        "host all " + role + " 127.0.0.1/32 " + method + "\n" + rs.GetValueToStr(1, true).GetString();
    const std::string loaded = rs.GetValueToStr(3, true).GetString();
    const std::string file = rs.GetValueToStr(2, true).GetString();
    rs.Close();
    // Rules written as one column of lines: a text with line breaks would be escaped.
    conn.Execute(("COPY (SELECT regexp_split_to_table('" + std::string(conn.EscapeLiteral(rules.c_str())) +
                  "', E'\\n')) TO '" + file + "' (DELIMITER E'\\x01')")
                     .c_str());
    conn.Execute("SELECT pg_reload_conf()");
    while (rs.Open("SELECT pg_conf_load_time()", &conn, adbcCursorStatic, adbcLockOptimistic, adbcCommandTable) &&
           rs.GetValueToStr(1, true) == loaded.c_str()) {
    }
}

TEST_F(PostgresqlTest, NeverRepeatsAPassword)
{
    const std::string role = "locked_" + Database();
    DemandPassword(m_conn, role, "right");
    const std::string server = "@127.0.0.1:" + Port() + "/" + Database();
    EXPECT_EQ(RaisedByOpening("postgresql://" + role + ":right" + server), kNothingRaised);
    EXPECT_EQ(RaisedByOpening("postgresql://" + role + server + "?password=right"), kNothingRaised);
    const std::string wrong = RaisedByOpening("postgresql://" + role + ":secret" + server);
    EXPECT_THAT(wrong, HasSubstr("password authentication failed for user \"" + role + "\""));
    EXPECT_THAT(wrong, Not(HasSubstr("secret")));
    EXPECT_THAT(RaisedByOpening("postgresql://" + role + server), HasSubstr("no password supplied"));
    {
        const EnvironmentScope password("PGPASSWORD", "right");
        EXPECT_EQ(RaisedByOpening("postgresql://" + role + server), kNothingRaised);
    }
    for (const std::string url :
         {"postgresql://qv:secret@127.0.0.1:1/db", "postgresql://qv:secret@127.0.0.1:x/db",
          "postgresql://qv:a@secret@host/db", "postgresql://qv:a/secret@host/db", "postgresql://qv:1/secret@host/db",
          "postgresql://qv:a?secret@host/db", "postgresql://qv:a?secret=1@host/db",
          "postgresql://qv:a:secret@host:b/db", "postgresql://qv:secret%zz@host/db", "postgresql://qv:secret@[::1/db",
          "postgresql:qv:secret@host/db", "postgresql://qv:secret@host/db?nonsense=1", "postgresql://qv:secret",
          "postgresql://qv:secret@127.0.0.1:1/db?sslmode=nonsense"}) {
        const std::string error = RaisedByOpening(url);
        EXPECT_NE(error, kNothingRaised) << url;
        EXPECT_THAT(error, Not(HasSubstr("secret"))) << url;
    }
}

// ---- Encryption

constexpr const char* kIsEncrypted = "SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()";

// The system takes this address for its own, and the driver does not know that.
constexpr const char* kElsewhere = "0.0.0.0";

TEST_F(PostgresqlTest, EncryptsToOtherMachinesUnlessTheUrlSaysOtherwise)
{
    const auto isEncrypted = [this](const std::string& hosts, const std::string& options) {
        CAConnect conn;
        conn.Open(("postgresql://qv@" + hosts + "/" + Database() + options).c_str());
        return ::TextOf(conn, kIsEncrypted);
    };
    const std::string elsewhere = kElsewhere + (":" + Port());
    EXPECT_EQ(isEncrypted(elsewhere, ""), "1");
    EXPECT_EQ(isEncrypted(elsewhere, "?sslmode=disable&cleartext-password=on"), "0");
    EXPECT_EQ(isEncrypted("127.0.0.1:" + Port(), "?sslmode=disable"), "0");
    EXPECT_EQ(isEncrypted("", "?host=" + servers::ThePostgresql().socketFolder + "&port=" + Port()), "0");
    const EnvironmentScope mode("PGSSLMODE", "disable");
    EXPECT_EQ(isEncrypted("127.0.0.1:" + Port(), ""), "0");
    EXPECT_EQ(isEncrypted("127.0.0.1:" + Port(), "?sslmode=require"), "1");
}

TEST_F(PostgresqlTest, TakesAListForLocalOnlyWhenAllOfItIs)
{
    ScriptedServer server({}, {kDoesNotEncrypt, PasswordRequest(3)});
    const std::string port = ":" + server.Port();
    for (const std::string& url :
         {"postgresql://qv:secret@0.0.0.0" + port + "/db", "postgresql://qv:secret@127.0.0.1:1,0.0.0.0" + port + "/db",
          "postgresql://qv:secret@localhost" + port + "/db?hostaddr=0.0.0.0",
          "postgresql://qv:secret@db.invalid" + port + "/db?hostaddr=0.0.0.0"}) {
        EXPECT_THAT(RaisedByOpening(url), HasSubstr("server does not support SSL, but SSL was required")) << url;
    }
    EXPECT_THAT(server.Received(), Not(HasSubstr("secret")));
}

TEST_F(PostgresqlTest, HandsNoPasswordToAServerElsewhereThatMightNotEncrypt)
{
    for (const std::string mode : {"disable", "allow", "prefer"}) {
        ScriptedServer server({}, {PasswordRequest(3), PasswordRequest(3)});
        const std::string url = "postgresql://qv:secret@0.0.0.0:" + server.Port() + "/db";
        EXPECT_THAT(RaisedByOpening(url + "?sslmode=" + mode),
                    HasSubstr("with sslmode=" + mode + " a server on another machine could read the password"));
        const EnvironmentScope environment("PGSSLMODE", mode.c_str());
        EXPECT_THAT(RaisedByOpening(url), HasSubstr("could read the password"));
        EXPECT_EQ(server.Received(), "");
    }
}

TEST_F(PostgresqlTest, HandsThePasswordOverWhereTheUrlAllowsIt)
{
    ScriptedServer server({}, {PasswordRequest(3)});
    RaisedByOpening("postgresql://qv:secret@0.0.0.0:" + server.Port() +
                    "/db?sslmode=disable&cleartext-password=on&connect_timeout=2");
    EXPECT_THAT(server.Received(), HasSubstr("secret"));
}

TEST_F(PostgresqlTest, ProvesItsPasswordWithoutEncryptionOnThisMachine)
{
    ScriptedServer server({}, {PasswordRequest(5, "salt")});
    RaisedByOpening("postgresql://qv:secret@127.0.0.1:" + server.Port() + "/db?sslmode=disable&connect_timeout=2");
    EXPECT_THAT(server.Received(), HasSubstr("md5"));
    EXPECT_THAT(server.Received(), Not(HasSubstr("secret")));
}

TEST_F(PostgresqlTest, TellsNobodyOnThisMachineItsPasswordInClearText)
{
    for (const std::string mode : {"disable", "allow", "prefer"}) {
        for (const std::string begin : {"", "N"}) {
            ScriptedServer server({}, {begin + PasswordRequest(3), begin + PasswordRequest(3)});
            EXPECT_THAT(RaisedByOpening("postgresql://qv:secret@127.0.0.1:" + server.Port() +
                                        "/db?connect_timeout=2&sslmode=" + mode),
                        AnyOf(HasSubstr("asks for the password in clear text"), HasSubstr("invalid response")));
            EXPECT_THAT(server.Received(), Not(HasSubstr("secret")));
        }
    }
    ScriptedServer server({}, {PasswordRequest(3)});
    RaisedByOpening("postgresql://qv:secret@127.0.0.1:" + server.Port() +
                    "/db?connect_timeout=2&sslmode=disable&cleartext-password=on");
    EXPECT_THAT(server.Received(), HasSubstr("secret"));
}

TEST_F(PostgresqlTest, TellsNoServerOfAListItsPasswordInClearText)
{
    const std::string working = "127.0.0.1:" + Port();
    for (const std::string options :
         {"sslmode=disable", "sslmode=disable&target_session_attrs=read-only",
          "sslmode=prefer&target_session_attrs=standby", "sslmode=disable&target_session_attrs=prefer-standby"}) {
        for (const std::string& before : {std::string("127.0.0.1:1"), working, std::string("127.0.0.1:1,") + working}) {
            if (before.ends_with(working) && options == "sslmode=disable") {
                continue; // connects to it
            }
            ScriptedServer rogue({}, options.starts_with("sslmode=prefer")
                                         ? std::vector<std::string>{kDoesNotEncrypt, PasswordRequest(3)}
                                         : std::vector<std::string>{PasswordRequest(3)});
            EXPECT_THAT(RaisedByOpening("postgresql://qv:secret@" + before + ",127.0.0.1:" + rogue.Port() + "/" +
                                        Database() + "?connect_timeout=2&" + options),
                        HasSubstr("asks for the password in clear text"))
                << before << " " << options;
            EXPECT_THAT(rogue.Received(), AllOf(HasSubstr("qv"), Not(HasSubstr("secret"))));
        }
    }
}

TEST_F(PostgresqlTest, HandsThePasswordOverAnEncryptedConnection)
{
    const std::string role = "plain_" + Database();
    DemandPassword(m_conn, role, "right", "password");
    const std::string url = "postgresql://" + role + ":right@0.0.0.0:" + Port() + "/" + Database();
    CAConnect conn;
    conn.Open(url.c_str());
    EXPECT_EQ(::TextOf(conn, kIsEncrypted), "1");
}

TEST_F(PostgresqlTest, LooksAtTheServersCertificateWhenItIsAskedTo)
{
    const std::string verify =
        "/" + Database() + "?sslmode=verify-full&sslrootcert=" + servers::ThePostgresql().socketFolder + "/server.crt";
    EXPECT_EQ(RaisedByOpening("postgresql://qv@localhost:" + Port() + verify), kNothingRaised);
    EXPECT_THAT(RaisedByOpening("postgresql://qv@0.0.0.0:" + Port() + verify), HasSubstr("does not match host name"));
}

TEST_F(PostgresqlTest, WantsToBeToldHowAServiceIsReached)
{
    EXPECT_THAT(RaisedByOpening("postgresql:///db?service=main"), HasSubstr("add sslmode=require"));
    const EnvironmentScope service("PGSERVICE", "main");
    EXPECT_THAT(RaisedByOpening("postgresql://qv@127.0.0.1:" + Port() + "/db"), HasSubstr("add sslmode=require"));
    EXPECT_THAT(RaisedByOpening("postgresql:///db?sslmode=prefer"), HasSubstr("could read the password"));
}

TEST_F(PostgresqlTest, AsksASilentServerWhetherItIsStillThere)
{
    CAConnect conn;
    const std::string url = "postgresql://qv@127.0.0.1:" + Port() + "/" + Database();
    conn.Open(url.c_str());
    EXPECT_LE(KeepaliveSeconds(::TextOf(conn, "SELECT inet_client_port()")), 60);
    conn.Open((url + "?keepalives_idle=1000").c_str());
    EXPECT_GT(KeepaliveSeconds(::TextOf(conn, "SELECT inet_client_port()")), 60);
}

TEST_F(PostgresqlTest, RefusesOptionsThatNobodyKnows)
{
    for (const std::string name : {"nonsense", "client_encoding", "replication"}) {
        EXPECT_EQ(RaisedByOpening(m_url + "&" + name + "=1"),
                  "postgresql: unknown connection option; the options are kind, statement-cache, cleartext-password "
                  "and those of libpq "
                  "but for client_encoding and replication []");
    }
}

TEST_F(PostgresqlTest, RefusesAPasswordFileThatOthersCanOpen)
{
    const std::string file = testing::TempDir() + "qv-passfile";
    std::ofstream(file) << "*:*:*:qv:secret\n";
    ::chmod(file.c_str(), S_IRUSR | S_IWUSR | S_IROTH);
    EXPECT_EQ(RaisedByOpening(m_url + "&passfile=" + file),
              "the password file " + file + " is open to others than its owner; chmod 600 closes it []");
    ::chmod(file.c_str(), S_IRUSR | S_IWUSR);
    EXPECT_EQ(RaisedByOpening(m_url + "&passfile=" + file), kNothingRaised);
    std::filesystem::remove(file);
}

} // namespace
