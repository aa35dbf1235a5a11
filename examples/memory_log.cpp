// A host that keeps its log in memory and formats entries into it.
//
// log_entry takes a checked format: a call whose arguments do not fit its
// format does not compile, wherever log_entry is called from. The log has a
// fixed capacity; its sink refuses characters beyond it, and an entry that
// does not fit is taken out again whole.
#include <tarvlib.hpp>

#include <cstdio>
#include <string>

enum Level { LEVEL_INFO, LEVEL_WARNING, LEVEL_ERROR };
const char *const level_names[] = {"info", "warn", "error"};

struct MemoryLog {
    std::string text;
    std::size_t capacity;
    int entries = 0;
};

template <class... Args>
int log_entry(MemoryLog &log, Level level, tarv::print_format<Args...> format, const Args &...args)
{
    auto bounded = [&log](int ch) {
        if (log.text.size() == log.capacity)
            return -1;
        log.text.push_back(static_cast<char>(ch));
        return 0;
    };
    std::size_t start = log.text.size();
    if (tarv::print(bounded, "%04d %-5s ", log.entries + 1, level_names[level]) < 0 ||
        tarv::print(bounded, format, args...) < 0 || bounded('\n') < 0) {
        log.text.resize(start);
        return -1;
    }
    ++log.entries;
    return static_cast<int>(log.text.size() - start);
}

int main()
{
    MemoryLog log{{}, 200};
    const std::string user = "ada";
    unsigned bytes = 4096;

    log_entry(log, LEVEL_INFO, "started, %d workers", 4);
    log_entry(log, LEVEL_INFO, "user %s read %u bytes (0x%X)", user, bytes, bytes);
    log_entry(log, LEVEL_WARNING, "queue at %3d%%", 87);
    // A format from configuration is checked when it is used.
    std::string from_config = "retry %d of %d";
    log_entry(log, LEVEL_ERROR, tarv::runtime(from_config), 2, 5);
    int refused = log_entry(log, LEVEL_ERROR, tarv::runtime(from_config), "two", 5);
    int too_long = log_entry(log, LEVEL_INFO, "%-120s|", "this entry does not fit");

    tarv::print(tarv::file_sink(stdout), "%s", log.text);
    tarv::print(tarv::file_sink(stdout), "-- %d entries, %d of %d bytes; refused %d, too long %d\n",
                log.entries, static_cast<int>(log.text.size()), static_cast<int>(log.capacity), refused, too_long);

    // Reading the log back: the level of every entry.
    tarv::string_source in(log.text);
    int warnings = 0, errors = 0;
    char line[128];
    while (tarv::get_line(in, line)) {
        tarv::string_source entry(line);
        int number = 0;
        char level[6];
        if (tarv::scan(entry, "%d %5s", &number, level) != 2)
            continue;
        std::string name = level;
        warnings += name == "warn";
        errors += name == "error";
    }
    tarv::print(tarv::file_sink(stdout), "-- %d warning, %d error\n", warnings, errors);
    return 0;
}
