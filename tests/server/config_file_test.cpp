// The server's config file: what a line may say, the line number of the first fault, and that
// the command line wins over the file, both in the reader and in the program itself.
#include "server/config_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

TEST(ConfigFile, ReadsKeysValuesAndLines) {
    const std::string text =
        "# the example\n"
        "\n"
        "  data =  /var/lib/r2 \n"
        "http=0.0.0.0:8642\r\n"
        "\t# db = postgresql://x\n"
        "db = postgresql://u:p=w@host/r2?sslmode=require\n";
    std::vector<ConfigEntry> entries;
    std::string why;
    ASSERT_TRUE(ParseConfigText(text, entries, why)) << why;
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].line, 3);
    EXPECT_EQ(entries[0].key, "data");
    EXPECT_EQ(entries[0].value, "/var/lib/r2");
    EXPECT_EQ(entries[1].line, 4);
    EXPECT_EQ(entries[1].value, "0.0.0.0:8642");
    // Only the first "=" splits: a database address keeps its own.
    EXPECT_EQ(entries[2].value, "postgresql://u:p=w@host/r2?sslmode=require");
}

struct BadConfig {
    const char* text;
    const char* why;
};

class ConfigFault : public ::testing::TestWithParam<BadConfig> {};

TEST_P(ConfigFault, NamesTheLine) {
    std::vector<ConfigEntry> entries;
    std::string why;
    EXPECT_FALSE(ParseConfigText(GetParam().text, entries, why));
    EXPECT_EQ(why, GetParam().why);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ConfigFault,
    ::testing::Values(BadConfig{"data = /d\nhttp 127.0.0.1:1\n", "2: expected \"key = value\""},
                      BadConfig{"# c\n\nport = 80\n", "3: unknown key \"port\""},
                      BadConfig{"Data = /d\n", "1: unknown key \"Data\""},
                      BadConfig{"config = /etc/x\n", "1: unknown key \"config\""},
                      BadConfig{"--data = /d\n", "1: unknown key \"--data\""},
                      BadConfig{"= /d\n", "1: unknown key \"\""},
                      BadConfig{"data =\n", "1: data needs a value"},
                      BadConfig{"data = /a\n#\nhttp = h:1\ndata = /b\n",
                                "4: data is set already on line 1"}));

class ConfigArgs : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = fs::temp_directory_path().string() + "/r2srv-conf-XXXXXX";
        dir_ = mkdtemp(pattern.data());
        conf_ = dir_ + "/server.conf";
    }
    void TearDown() override { fs::remove_all(dir_); }
    void Write(const std::string& text) { std::ofstream(conf_, std::ios::binary) << text; }

    std::string dir_, conf_;
};

TEST_F(ConfigArgs, FileFirstSoTheCommandLineWins) {
    Write("data = /srv/r2\nhttp = 0.0.0.0:80\n");
    ServerArgs out;
    std::string why;
    ASSERT_TRUE(
        ArgsWithConfig({"--http", "127.0.0.1:0", "--config", conf_, "--workers", "2"}, out, why))
        << why;
    const std::vector<std::string> args = {"--data", "/srv/r2",     "--http",    "0.0.0.0:80",
                                           "--http", "127.0.0.1:0", "--workers", "2"};
    EXPECT_EQ(out.args, args);
    ASSERT_EQ(out.where.size(), args.size());
    EXPECT_EQ(out.where[1], conf_ + ":1");
    EXPECT_EQ(out.where[2], conf_ + ":2");
    EXPECT_EQ(out.where[4], "");
}

TEST_F(ConfigArgs, RefusesWhatIsNoConfig) {
    ServerArgs out;
    std::string why;
    EXPECT_FALSE(ArgsWithConfig({"--config"}, out, why));
    EXPECT_EQ(why, "--config needs a value");
    Write("data = /d\n");
    EXPECT_FALSE(ArgsWithConfig({"--config", conf_, "--config", conf_}, out, why));
    EXPECT_EQ(why, "--config is given twice");
    EXPECT_FALSE(ArgsWithConfig({"--config", dir_ + "/none.conf"}, out, why));
    EXPECT_NE(why.find("cannot read " + dir_ + "/none.conf"), std::string::npos) << why;
    EXPECT_FALSE(ArgsWithConfig({"--config", dir_}, out, why));
    Write(std::string(70000, '#'));
    EXPECT_FALSE(ArgsWithConfig({"--config", conf_}, out, why));
    Write("data = /d\nworkers 2\n");
    EXPECT_FALSE(ArgsWithConfig({"--config", conf_}, out, why));
    EXPECT_EQ(why, conf_ + ":2: expected \"key = value\"");
}

// The program itself: its status and first line of stderr, or the line it listens on.
struct ServerRun {
    int status = -1;
    std::string out, err;
};

ServerRun RunServer(const std::vector<std::string>& args, bool untilListening) {
    int out[2], err[2];
    ServerRun run;
    if (pipe(out) != 0 || pipe(err) != 0) return run;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(err[1], 2);
        std::vector<char*> argv = {const_cast<char*>(RHOMBULUS_SERVER_BIN)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(RHOMBULUS_SERVER_BIN, argv.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    // Reads stdout up to its first line (the server then runs until SIGTERM) or its end.
    char c = 0;
    pollfd p{out[0], POLLIN, 0};
    while (poll(&p, 1, 120000) == 1 && read(out[0], &c, 1) == 1 && c != '\n') run.out += c;
    if (untilListening) kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    char chunk[512];
    for (ssize_t n; (n = read(err[0], chunk, sizeof chunk)) > 0;)
        run.err.append(chunk, static_cast<size_t>(n));
    close(out[0]);
    close(err[0]);
    return run;
}

TEST_F(ConfigArgs, ServerTakesTheFileAndTheCommandLineWins) {
    // Both addresses are loopback; the line says which one was taken.
    Write("# test\ndata = " + dir_ +
          "/data\nhttp = 127.0.0.2:0\nworkers = 0\nres = " + RHOMBULUS_RES_DIR + "\n");
    const ServerRun run = RunServer({"--config", conf_, "--http", "127.0.0.1:0"}, true);
    EXPECT_EQ(run.out.rfind("listening on 127.0.0.1:", 0), 0u) << run.out << run.err;
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_directory(dir_ + "/data")) << "the file's data folder was not taken";
}

TEST_F(ConfigArgs, ServerRefusesABadValueWithItsLine) {
    Write("data = " + dir_ + "/data\n\nhttp = 127.0.0.1:99999\n");
    const ServerRun run = RunServer({"--config", conf_, "--http", "127.0.0.1:0"}, false);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.rfind("rhombulus2-server: " + conf_ + ":3: --http needs HOST:PORT\n", 0), 0u)
        << run.err;
    EXPECT_FALSE(fs::exists(dir_ + "/data"));
    const ServerRun unknown = RunServer({"--config", conf_ + "x"}, false);
    EXPECT_EQ(unknown.status, 2);
}

TEST(ServerVersion, PrintsTheOneVersion) {
    const ServerRun run = RunServer({"--version"}, false);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "rhombulus2-server " RHOMBULUS_VERSION);
}

}  // namespace
