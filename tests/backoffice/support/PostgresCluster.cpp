/*
 * Starts one PostgreSQL server for the whole test process on the first request and gives each
 * caller a new database on it. StoreLocation gets the cluster from Shared, which finds the
 * programs, builds the object and calls Start; NewDatabase relies on that start having worked.
 * Each program runs through RunTool, which appends its output to tools.log in the temporary
 * folder. The destructor stops the server while `folder` still exists, since members are destroyed
 * after the destructor body.
 */
#include "backoffice/support/PostgresCluster.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace backofficetest {
namespace {

// Debian keeps each major version's programs in a folder of its own; the newest is taken.
std::string FindBinaries() {
    // With an error code the iterator comes up empty when the folder is missing instead of
    // throwing, so the result is "".
    std::error_code ignored;
    std::string newest;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ignored)) {
        const std::filesystem::path bin = entry.path() / "bin";
        if (std::filesystem::exists(bin / "initdb") && std::filesystem::exists(bin / "pg_ctl") &&
            bin.string() > newest) {
            newest = bin.string();
        }
    }
    return newest;
}

}  // namespace

PostgresCluster* PostgresCluster::Shared(std::string& why) {
    static std::unique_ptr<PostgresCluster> cluster;
    static std::string failure;
    // A failure is kept like a success: later calls skip the search and the start and return the
    // same text in `why`.
    if (!cluster && failure.empty()) {
        const std::string binaries = FindBinaries();
        if (binaries.empty()) {
            failure = "PostgreSQL's programs (initdb, pg_ctl) are not installed; run scripts/setup";
        } else {
            cluster.reset(new PostgresCluster(binaries));
            if (!cluster->Start(failure)) {
                cluster.reset();
            }
        }
    }
    why = failure;
    return cluster.get();
}

bool PostgresCluster::RunTool(const std::string& commandLine) const {
    const std::string asOwner = ::geteuid() == 0 ? "runuser -u postgres -- " : "";
    const std::string command =
        asOwner + binaries + "/" + commandLine + " >>'" + folder.str() + "/tools.log' 2>&1";
    return std::system(command.c_str()) == 0;
}

bool PostgresCluster::Start(std::string& why) {
    if (::geteuid() == 0) {
        const passwd* owner = ::getpwnam("postgres");
        // initdb runs as `postgres` and creates `data` in here, so the folder has to change owner
        // first.
        if (owner == nullptr || ::chown(folder.str().c_str(), owner->pw_uid, owner->pw_gid) != 0) {
            why = "running as root needs the `postgres` system user to own the test cluster";
            return false;
        }
    }
    const std::string data = folder.str() + "/data";
    if (!RunTool("initdb -D '" + data + "' -A trust -U postgres")) {
        why = "initdb failed; see " + folder.str() + "/tools.log";
        return false;
    }
    // -w waits until the server takes connections, so createdb can follow at once.
    started = RunTool("pg_ctl -D '" + data + "' -w -l '" + folder.str() + "/server.log' -o \"-k '" +
                      folder.str() + "' -c listen_addresses=''\" start");
    if (!started) {
        why = "pg_ctl could not start the test cluster";
    }
    return started;
}

PostgresCluster::~PostgresCluster() {
    if (started) {
        RunTool("pg_ctl -D '" + folder.str() + "/data' -m immediate -w stop");
    }
}

std::string PostgresCluster::NewDatabase() {
    // The number goes up even when createdb fails, so a name is not tried twice.
    const std::string name = "store" + std::to_string(databases++);
    if (!RunTool("createdb -h '" + folder.str() + "' -U postgres " + name)) {
        return "";
    }
    return "postgresql:///" + name + "?host=" + folder.str() + "&user=postgres";
}

std::string StoreLocation(bool postgres, const testsupport::TempDir& folder, std::string& why) {
    if (!postgres) {
        return (folder.path / "db").string();
    }
    PostgresCluster* cluster = PostgresCluster::Shared(why);
    return cluster != nullptr ? cluster->NewDatabase() : "";
}

}  // namespace backofficetest
