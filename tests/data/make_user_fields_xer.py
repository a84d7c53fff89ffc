#!/usr/bin/python3
"""Writes user_fields.xer: a small schedule with user fields of every kind that takes edits.

Made from `gen_xer --activities 6 --assignments 4 --relationships 6 --projects 1` (the file that
command writes is read from standard input) with these additions, so the editors of every kind of
value have a cell to open on:
- activity A1020: a text, a 2-decimal number, an integer, a start date and a money user field;
- activity A1030: a start date in the year 9999 (shown with a two-digit year);
- the assignments 6000000 and 6000001 (both on A1020): a text, a 2-decimal number, an integer
  and an end date user field;
- the global code type "Key Milestones" with a single value, KM1, given to no activity.

Usage: gen_xer --activities 6 --assignments 4 --relationships 6 --projects 1 |
       tests/data/make_user_fields_xer.py > tests/data/user_fields.xer
"""
import sys

UDF_TYPES = [
    # id, table, label, kind
    (830, "TASKRSRC", "Site Note", "FT_TEXT"),
    (831, "TASKRSRC", "Rate Factor", "FT_FLOAT_2_DECIMALS"),
    (832, "TASKRSRC", "Shift Count", "FT_INT"),
    (833, "TASKRSRC", "Release Date", "FT_END_DATE"),
]
# udf_type_id, fk_id, proj_id, udf_date, udf_number, udf_text
UDF_VALUES = [
    (810, 100002, 4500, "", "", "Awaiting client input"),
    (811, 100002, 4500, "", "12.75", ""),
    (812, 100002, 4500, "", "4", ""),
    (813, 100002, 4500, "2024-01-15 08:00", "", ""),
    (815, 100002, 4500, "", "2500.0000", ""),
    (813, 100003, 4500, "9999-01-01 00:00", "", ""),
    (830, 6000000, 4500, "", "", "Crane booked"),
    (831, 6000000, 4500, "", "1.25", ""),
    (832, 6000000, 4500, "", "2", ""),
    (833, 6000000, 4500, "2024-01-30 17:00", "", ""),
    (830, 6000001, 4500, "", "", "Night shift"),
    (831, 6000001, 4500, "", "0.80", ""),
    (832, 6000001, 4500, "", "3", ""),
    (833, 6000001, 4500, "2024-01-29 17:00", "", ""),
]


def main():
    data = sys.stdin.buffer.read()
    crlf = b"\r\n" in data
    lines = data.split(b"\r\n" if crlf else b"\n")
    out = []
    table = None
    for line in lines:
        if line.startswith(b"%T\t"):
            # Rows added at the end of the table just read.
            if table == b"UDFTYPE":
                for i, t, label, kind in UDF_TYPES:
                    out.append(f"%R\t{i}\t{t}\tuser_field_{i}\t{label}\t{kind}\tN\t\t\t".encode())
            elif table == b"ACTVTYPE":
                out.append(b"%R\t1503\t8\t30\tKey Milestones\t\t\tAS_Global\t\tN")
            elif table == b"ACTVCODE":
                out.append(b"%R\t7400\t\t1503\tHandover\tKM1\t0\t0000FF\t")
            table = line[3:].strip()
        elif line == b"%E" and table == b"UDFVALUE":
            for v in UDF_VALUES:
                out.append(("%R\t" + "\t".join(str(x) for x in v) + "\t").encode())
            table = None
        out.append(line)
    sys.stdout.buffer.write((b"\r\n" if crlf else b"\n").join(out))


if __name__ == "__main__":
    main()
