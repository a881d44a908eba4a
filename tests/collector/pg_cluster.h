#pragma once
// A throwaway PostgreSQL for the collector's tests: initdb + pg_ctl in a temporary folder,
// listening on 127.0.0.1 only, on a port that was free a moment before (tried again on a clash).
// initdb refuses root: as root the cluster runs as the system user "postgres" (runuser).
// One cluster per test program; each test takes a database of its own (NewDatabase()).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "collector/sql.h"

namespace collector_test {

inline int FreeLoopbackPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

inline std::string PgBin() {
    if (const char* dir = std::getenv("RD_PG_BIN")) return dir;
    for (int v = 20; v >= 12; --v) {
        std::string dir = "/usr/lib/postgresql/" + std::to_string(v) + "/bin";
        if (std::filesystem::exists(dir + "/initdb")) return dir;
    }
    throw std::runtime_error(
        "PostgreSQL's initdb was not found (apt-get install postgresql, or set RD_PG_BIN)");
}

class PgCluster {
public:
    PgCluster() {
        bin_ = PgBin();
        char tmpl[] = "/tmp/rd-pg-XXXXXX";
        if (!::mkdtemp(tmpl)) throw std::runtime_error("cannot make a folder for PostgreSQL");
        dir_ = tmpl;
        asRoot_ = ::geteuid() == 0;
        if (asRoot_) Shell("chown postgres " + dir_ + " && chmod 700 " + dir_);
        Shell(As() + bin_ + "/initdb -D " + dir_ + "/db -A trust -U rdtest -E UTF8 >" + dir_ +
              "/initdb.log 2>&1");
        for (int attempt = 0; attempt < 5; ++attempt) {
            port_ = FreeLoopbackPort();
            std::string cmd = As() + bin_ + "/pg_ctl -D " + dir_ + "/db -o \"-p " +
                              std::to_string(port_) + " -k " + dir_ +
                              " -c listen_addresses=127.0.0.1 -c fsync=on -c shared_buffers=16MB "
                              "-c max_connections=30\" -l " +
                              dir_ + "/log -w start >/dev/null 2>&1";
            if (std::system(cmd.c_str()) == 0) return;
        }
        throw std::runtime_error("PostgreSQL did not start; see " + dir_ + "/log");
    }
    ~PgCluster() {
        std::system(
            (As() + bin_ + "/pg_ctl -D " + dir_ + "/db -w stop -m immediate >/dev/null 2>&1")
                .c_str());
        std::filesystem::remove_all(dir_);
    }

    std::string Url(const std::string& database = "postgres") const {
        return "postgresql://rdtest@127.0.0.1:" + std::to_string(port_) + "/" + database;
    }
    // A new empty database; its address.
    std::string NewDatabase() {
        std::string name = "t" + std::to_string(++databases_);
        Admin().Exec("CREATE DATABASE " + name);
        return Url(name);
    }
    collector::SqlDatabase& Admin() {
        if (!admin_) admin_ = collector::OpenPostgres(Url());
        return *admin_;
    }
    int port() const { return port_; }

private:
    std::string As() const { return asRoot_ ? "runuser -u postgres -- " : ""; }
    static void Shell(const std::string& cmd) {
        if (std::system(cmd.c_str()) != 0) throw std::runtime_error("failed: " + cmd);
    }

    std::string bin_, dir_;
    bool asRoot_ = false;
    int port_ = 0;
    int databases_ = 0;
    std::unique_ptr<collector::SqlDatabase> admin_;
};

// The one cluster of a test program, started at first use.
inline PgCluster& SharedCluster() {
    static PgCluster cluster;
    return cluster;
}

}  // namespace collector_test
