// A host that parses a small comma-separated file of records:
//     name,quantity,price in cents
// The first line names the columns. A record that does not parse is reported
// with its line number and skipped.
#include <tarvlib.hpp>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        tarv::print(tarv::file_sink(stderr), "usage: %s FILE\n", argv[0]);
        return 2;
    }
    std::FILE *file = std::fopen(argv[1], "r");
    if (!file) {
        tarv::print(tarv::file_sink(stderr), "cannot open %s\n", argv[1]);
        return 2;
    }
    tarv::file_source in(file);
    tarv::file_sink out(stdout);

    char header[64];
    if (!tarv::get_line(in, header)) {
        tarv::print(tarv::file_sink(stderr), "%s is empty\n", argv[1]);
        return 1;
    }

    int line_number = 1, records = 0, rejected = 0, total_cents = 0;
    for (;;) {
        char name[32];
        int quantity = 0, price = 0;
        // The record's own newline is left for get_line below, which also
        // skips whatever a malformed record left on its line.
        int fields = tarv::scan(in, "%31[^,\n],%d,%d", name, &quantity, &price);
        if (fields == -1)
            break;
        ++line_number;
        if (fields == 3) {
            int cents = quantity * price;
            total_cents += cents;
            ++records;
            tarv::print(out, "%-10s %5d x %3d.%02d = %6d.%02d\n", name, quantity, price / 100, price % 100,
                        cents / 100, cents % 100);
        } else {
            ++rejected;
            tarv::print(out, "line %d: record with %d good field%s\n", line_number, fields,
                        fields == 1 ? "" : "s");
        }
        char rest[128];
        if (!tarv::get_line(in, rest))
            break;
    }
    std::fclose(file);
    tarv::print(out, "%d records, %d rejected, total %d.%02d\n", records, rejected, total_cents / 100,
                total_cents % 100);
    return 0;
}
