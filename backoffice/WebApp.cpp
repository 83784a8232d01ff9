/*
 * Reads the servable files directly inside one folder into a map keyed by URL path, and answers
 * requests from that map alone. The constructor is the one place that fills it; Find just looks
 * up, so a file changed on disk shows after a new WebApp is built.
 */
#include "backoffice/WebApp.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "backoffice/MenuDocument.h"
#include "backoffice/ServerLog.h"

namespace backoffice {
namespace {

namespace fs = std::filesystem;

// Only these kinds are served; anything else in the folder stays private.
const char* ContentTypeOf(const fs::path& path) {
    static constexpr std::pair<std::string_view, const char*> kTypes[] = {
        {".html", "text/html; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".json", "application/json; charset=utf-8"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"}};
    // The extension keeps its dot and is compared case by case: "logo.png" gives ".png" and is
    // served, "logo.PNG" is not.
    const std::string extension = path.extension().string();
    for (const auto& [ending, type] : kTypes) {
        if (extension == ending) {
            return type;
        }
    }
    return nullptr;
}

}  // namespace

WebApp::WebApp(const std::string& folder) {
    if (folder.empty()) {
        return;
    }
    // With an error code the iterator does not throw on a missing folder: it starts at its end,
    // the loop is skipped and the check below reports it.
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        const char* type = ContentTypeOf(entry.path());
        if (type == nullptr || !IsSafeImageName(name) || !entry.is_regular_file(error)) {
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        std::string bytes(std::istreambuf_iterator<char>(in), {});
        if (!in.bad()) {
            files.emplace("/" + name,
                          File{type, std::make_shared<const std::string>(std::move(bytes))});
        }
    }
    // Without an index the other pages are dropped too, so the pages are served with their entry
    // point or not at all.
    if (error || files.count("/index.html") == 0) {
        LogError("the manager pages are not served: " + folder +
                 " has no index.html (give --web-app the folder of the pages)");
        files.clear();
    }
}

std::optional<HttpReply> WebApp::Find(const std::string& path) const {
    // The match is exact: a query string or an extra slash in the path would find nothing.
    const auto found = files.find(path == "/" ? "/index.html" : path);
    if (found == files.end()) {
        return std::nullopt;
    }
    HttpReply reply;
    reply.contentType = found->second.contentType;
    reply.body = found->second.bytes;
    // Small, and changed with every release: the browser asks again each time.
    reply.headers.push_back({"Cache-Control", "no-cache"});
    return reply;
}

}  // namespace backoffice
