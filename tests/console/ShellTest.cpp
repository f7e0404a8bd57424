#include "ConsoleOnEngine.h"
#include "console/Commands.h"
#include "console/LineHistory.h"
#include "management/Errors.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

// Command lines that somebody types.

namespace {

class History : public ConsoleFixture {};

TEST_F(History, KeepsTheLatestLinesForItsOwnerAlone)
{
    const std::string file = Path("state/qvadmin/history");
    {
        console::LineHistory first(file);
        console::LineHistory second(file);
        EXPECT_THAT(first.Read(), IsEmpty());
        first.Add("user list");
        second.Add("user count");
        EXPECT_THAT(first.Read(), ElementsAre("user list", "user count"));
    }
    const auto permissions = [](const std::string& path) { return std::filesystem::status(path).permissions(); };
    EXPECT_EQ(permissions(file), std::filesystem::perms(0600));
    EXPECT_EQ(permissions(Path("state")), std::filesystem::perms(0700));
    for (std::size_t i = 0; i < 2 * console::kMostHistory; ++i) {
        console::LineHistory(file).Add(std::to_string(i));
    }
    EXPECT_EQ(console::LineHistory(file).Read().size(), console::kMostHistory);
    const std::string kept = ReadFile("state/qvadmin/history");
    EXPECT_EQ(kept.substr(0, kept.find('\n')), "1000");
    EXPECT_EQ(console::LineHistory(file).Read().back(), "1999");
    std::filesystem::permissions(file, std::filesystem::perms(0644));
    EXPECT_EQ(console::LineHistory(file).Read().front(), "1000");
    EXPECT_EQ(permissions(file), std::filesystem::perms(0600));
}

TEST_F(History, IsNotWrittenToWhatIsNoFileOfItsOwn)
{
    WriteFile("other", "text");
    std::filesystem::create_symlink(Path("other"), Path("link"));
    EXPECT_THROW(console::LineHistory(Path("link")), management::Error);
    EXPECT_THROW(console::LineHistory(Path("")), management::Error);
    EXPECT_EQ(ReadFile("other"), "text");
}

class ShellOn : public ConsoleOnEngine {
protected:
    void SetUp() override
    {
        ConsoleOnEngine::SetUp();
        for (const char* login : {"amy", "Amy Holt", "rory"}) {
            ASSERT_EQ(Run({"user", "create", login}).exit, 0);
        }
        m_options.environment["TERM"] = "vt100";
    }

    /// A shell at its first prompt.
    std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& before = {})
    {
        ChildOptions options = m_options;
        options.terminal = true;
        auto shell = std::make_unique<ChildProcess>(QVADMIN_PROGRAM, With(before, {"shell"}), options);
        shell->WaitForNextError("> ");
        return shell;
    }

    /// Types a line and waits until the next one is asked for.
    static void TypeLine(ChildProcess& shell, const std::string& line)
    {
        shell.Type(line + "\n");
        shell.WaitForNextError("\r\n");
        shell.WaitForNextError("> ");
    }

    /// Ends a shell by Ctrl-D.
    static ChildResult End(ChildProcess& shell)
    {
        shell.Type("\x04");
        return shell.Finish();
    }

    std::string Locked() { return Run({"-o", "plain", "user", "list", "--locked", "--fields", "login"}).out; }
    [[nodiscard]] std::string Kept() const { return ReadFile(".local/state/qvadmin/history"); }
};

TEST_P(ShellOn, RunsLineAfterLineAndGoesOnAfterAFailure)
{
    const auto shell = Start({"-o", "csv"});
    TypeLine(*shell, "user lock nobody");
    TypeLine(*shell, "user show 'amy");
    TypeLine(*shell, "");
    TypeLine(*shell, "# nothing");
    TypeLine(*shell, "qvadmin user lock amy");
    TypeLine(*shell, "user list --fields login --locked");
    TypeLine(*shell, "-o json user count");
    TypeLine(*shell, "shell");
    const ChildResult result = End(*shell);
    EXPECT_EQ(result.exit, 0);
    EXPECT_EQ(result.out, "login\namy\n3\n");
    EXPECT_THAT(result.err,
                AllOf(HasSubstr("there is no user 'nobody'"), HasSubstr("a quote in this line is not closed"),
                      HasSubstr("locked amy (id 1)"), HasSubstr("a shell cannot be run from within another")));
    EXPECT_EQ(Kept(), "user lock nobody\nuser show 'amy\nqvadmin user lock amy\nuser list --fields login --locked\n-o "
                      "json user count\nshell\n");
    EXPECT_EQ(LatestEntry().at("command"), "user lock amy");
}

TEST_P(ShellOn, GivesItsColorsToItsLines)
{
    const auto shell = Start({"--color", "always"});
    TypeLine(*shell, "user list");
    TypeLine(*shell, "user show nobody");
    const ChildResult result = End(*shell);
    EXPECT_THAT(result.out, HasSubstr("\x1B[1m"));
    EXPECT_THAT(result.err, HasSubstr("\x1B[1;31mqvadmin:"));
    const auto plain = Start({"--color", "never"});
    TypeLine(*plain, "user list");
    TypeLine(*plain, "user show nobody");
    const ChildResult uncolored = End(*plain);
    EXPECT_THAT(uncolored.out + uncolored.err, Not(HasSubstr("\x1B[1")));
}

TEST_P(ShellOn, CompletesWordsOptionsChoicesAndNames)
{
    const auto shell = Start();
    TypeLine(*shell, "us\tloc\tro\t");
    EXPECT_EQ(Locked(), "rory\n");
    TypeLine(*shell, "user unlock ror\t");
    EXPECT_EQ(Locked(), "");
    // All of them, where they have nothing more in common; then a name with a blank in it, also after a quote.
    shell->Type("user lock a\t");
    shell->WaitForNextError("Amy Holt  amy\r\n");
    shell->WaitForNextError("user lock a");
    TypeLine(*shell, "my\\ \t");
    EXPECT_EQ(Locked(), "Amy Holt\n");
    TypeLine(*shell, "user unlock 'Amy \t");
    EXPECT_EQ(Locked(), "");
    TypeLine(*shell, "user list --loc\t--fie\tlogin -o js\t");
    TypeLine(*shell, "user lock x\ty");
    const ChildResult result = End(*shell);
    EXPECT_THAT(result.err, HasSubstr("there is no user 'xy'"));
    EXPECT_THAT(Kept(),
                AllOf(HasSubstr("user lock rory \n"), HasSubstr("user lock Amy\\ Holt \n"),
                      HasSubstr("user unlock Amy\\ Holt \n"), HasSubstr("user list --locked --fields login -o json")));
}

TEST_P(ShellOn, BringsLinesBackAlsoThoseOfBefore)
{
    const auto first = Start();
    TypeLine(*first, "user lock amy");
    TypeLine(*first, "user lock rory");
    End(*first);
    Run({"user", "unlock", "amy"});
    const auto second = Start();
    TypeLine(*second, "\x1b[A\x1b[A");
    EXPECT_EQ(Locked(), "amy\nrory\n");
    TypeLine(*second, "user unl\xC3\xA4\x7Fock rory");
    EXPECT_EQ(Locked(), "amy\n");
    second->Type("exit\n");
    EXPECT_EQ(second->Finish().exit, 0);
    const auto third = Start();
    third->Type(" quit \n");
    EXPECT_EQ(third->Finish().exit, 0);
}

TEST_P(ShellOn, KeepsNoPasswords)
{
    const auto shell = Start();
    TypeLine(*shell, "--db postgresql://amy:geheim@localhost:1/d user list");
    TypeLine(*shell, "--db=postgresql://amy:geheim@localhost:1/d user list");
    TypeLine(*shell, "user count");
    End(*shell);
    EXPECT_EQ(Kept(), "user count\n");
}

TEST_P(ShellOn, CtrlCGivesUpALineOrAnAnswer)
{
    const auto shell = Start();
    shell->Type("user lock amy\x03");
    shell->WaitForNextError("^C\r\n");
    shell->WaitForNextError("> ");
    shell->Type("user delete amy\n");
    shell->WaitForNextError("[y/N] ");
    shell->Signal(SIGINT);
    shell->WaitForNextError("nothing was deleted");
    shell->WaitForNextError("> ");
    shell->Type("user delete amy\n");
    shell->WaitForNextError("[y/N] ");
    shell->Type("\x04");
    shell->WaitForNextError("nothing was deleted");
    shell->WaitForNextError("> ");
    TypeLine(*shell, "user lock rory");
    EXPECT_EQ(End(*shell).exit, 0);
    EXPECT_EQ(Locked(), "rory\n");
    EXPECT_EQ(Run({"user", "count"}).out, "3\n");
}

TEST_P(ShellOn, CtrlCEndsAList)
{
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    console::Terminal terminal{in, out, err, false, false};
    terminal.isStopped = []() noexcept { return true; };
    const std::string db = m_options.environment["QVADMIN_DB"];
    const std::vector<const char*> words = {"qvadmin", "--db", db.c_str(), "-o", "plain", "user", "list"};
    EXPECT_EQ(console::RunProgram(static_cast<int>(words.size()), words.data(), terminal), 1);
    EXPECT_EQ(err.str(), "qvadmin: interrupted; there may be more rows\n");
    EXPECT_THAT(out.str(), AllOf(HasSubstr("amy"), Not(HasSubstr("rory"))));
}

TEST_P(ShellOn, WithoutATerminalItIsABatch)
{
    const ChildResult result = RunWith("user lock amy\nuser lock nobody\n", {"shell"});
    EXPECT_EQ(result.exit, 7);
    EXPECT_THAT(result.err, AllOf(HasSubstr("line 2: failed (3): user lock nobody"),
                                  HasSubstr("2 of 2 commands run, 1 failed"), Not(HasSubstr("> "))));
    EXPECT_EQ(Kept(), "");
    EXPECT_THAT(RunWith("shell\n", {"batch", "-"}).err, HasSubstr("a shell cannot be run from within another"));
    EXPECT_EQ(RunWith("user count\n", {"-o", "json", "batch", "-"}).out, "3\n");
    EXPECT_EQ(RunWith("user count\nexit\nuser lock amy rory\n", {"shell"}).err,
              "line 1: done: user count\n1 of 1 command run, 0 failed\n");
    EXPECT_EQ(RunWith("exit\n", {"batch", "-"}).exit, 7);
}

INSTANTIATE_TEST_SUITE_P(Engines, ShellOn, Engines(), EngineName);

} // namespace
