/*
 * Keeps the desk's plans in one JSON file: a path under the state directory, a read that accepts
 * the file only in the shape the write gives it and otherwise sets it aside, a durable write of
 * the whole, and a history kept newest first with one plan per name and at most kPlansRemembered
 * plans.
 */
#include "plan_store.h"

#include <json/reader.h>
#include <json/writer.h>

#include <filesystem>
#include <memory>

#include "os/durable_file.h"
#include "os/file_path.h"
#include "os/user_dirs.h"
#include "status_read.h"

std::string DeskPlansPath()
{
    const std::string folder = StateDirectory();
    return folder.empty() ? std::string() : folder + "/desk-plans.json";
}

KeptPlans ReadKeptPlans(const std::string& path, std::string& problem)
{
    KeptPlans kept;
    const RegularFile file = ReadRegularFile(path, kMaxPlansFile);
    // No file is not a problem: the plans start empty and `problem` is left as it was.
    if (file.bMissing) return kept;
    Json::Value json;
    std::string why = file.strError;
    if (why.empty()) {
        Json::CharReaderBuilder builder;
        const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        const char* begin = reinterpret_cast<const char*>(file.bytes.data());
        if (file.bytes.empty() || !reader->parse(begin, begin + file.bytes.size(), &json, &why)) {
            // The parser's own message is replaced, so `problem` stays one short line.
            why = file.bytes.empty() ? "it is empty" : "it is not JSON";
        } else if (!json.isObject() || !Member(json, "running").isObject() || !Member(json, "history").isArray()) {
            why = "it is not the desk's list of plans";
        }
    }
    if (!why.empty()) {
        std::error_code ec;
        // A failed rename is not reported, and the file is moved aside even when it could not be
        // read at all; the desk starts without plans either way.
        std::filesystem::rename(PathFromUtf8(path), PathFromUtf8(path + ".damaged"), ec);
        problem = path + " cannot be read (" + why + "); moved aside to " + path + ".damaged, the desk starts without plans";
        return kept;
    }
    kept.running = json["running"];
    for (const Json::Value& plan : json["history"]) {
        // Entries that are not objects are dropped, and entries past the first kPlansRemembered
        // are left out.
        if (plan.isObject() && kept.history.size() < kPlansRemembered) kept.history.push_back(plan);
    }
    return kept;
}

bool WriteKeptPlans(const std::string& path, const KeptPlans& kept, std::string& why)
{
    Json::Value json(Json::objectValue);
    json["running"] = kept.running;
    Json::Value& history = json["history"] = Json::Value(Json::arrayValue);
    for (const Json::Value& plan : kept.history) history.append(plan);
    Json::StreamWriterBuilder writer;
    writer["emitUTF8"] = true;
    const std::string text = Json::writeString(writer, json) + "\n";
    std::error_code ec;
    std::filesystem::create_directories(PathFromUtf8(path).parent_path(), ec);
    return WriteFileDurably(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, why);
}

void RememberPlan(std::vector<Json::Value>& history, const Json::Value& plan)
{
    // Names are compared as JSON values, so the old entry of that name goes before the new one
    // takes the head; then the list is cut back to kPlansRemembered.
    std::erase_if(history, [&](const Json::Value& kept) { return Member(kept, "name") == Member(plan, "name"); });
    history.insert(history.begin(), plan);
    if (history.size() > kPlansRemembered) history.resize(kPlansRemembered);
}
