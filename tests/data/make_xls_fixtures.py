#!/usr/bin/python3
"""Writes the .xls workbook fixtures of tests/data/ (Debian: apt-get install python3-xlwt).

    tests/data/make_xls_fixtures.py [OUTPUT_DIR]     # default: the folder of this script
    tests/data/make_xls_fixtures.py --bench N FILE   # a synthetic export of N activities (N < 65534)

The files it makes are committed, so the tests need no Python. Each workbook is one table per
sheet, as the schedule exports are: row 0 holds exchange column names, row 1 their titles, and
every later row one record. What each file holds is written out below, sheet by sheet; the
tests check the loaded document against these lists.

schedule_export.xls
  USERDATA  one cell of settings lines: DurationQtyType=QT_Day, SmallScaleQtyType=QT_Hour,
            CurrencyFormat=Euro.
  TASK      6 activities. The user-field column user_field_3 and the code column
            actv_code_phase stand LEFT of task_id (ids 1001-1006), so their values must be
            attached under the final id. Names carry non-ASCII text (French, Cyrillic, Japanese,
            German). WBS paths P.A.B, P.A, P.C, P.C, Q.X, Q.X: root P, nodes A, B, C, and a chain
            Q > X outside the project tree, named on two rows. Statuses in exchange codes and in
            English and French words. start_date/end_date/act_start_date/act_end_date/restart_date/
            reend_date are date-time cells (afternoon and just-after-midnight times among them).
            The cost column's title ends "(€)". Also task_type, durations (one empty), a unit
            column (one empty), complete_pct, critical_flag ("Y", "N", "y"),
            project__proj_short_name and an unknown column.
  TASKPRED  5 rows; the third names an activity code that does not exist, the others link
            A1000>A1010 (FS), A1010>A1020 (PR_SS), A1020>A1030 (unknown word, lag 16),
            A1030>A1040 (SF).
  RSRC      3 resources ENG, CREW, CONC with non-ASCII names; role columns (codes "B,A" and "A",
            names "Beta,Alpha" and "Alef"), role_id, calendar and currency names, active_flag
            ("Y", "", "N"), notes ending in an unfinished tag, max units and price, user_field_3
            (the type TASK already made) and user_field_9 (a new one).
  TASKRSRC  6 rows: the third names an unknown activity and the fifth an unknown resource; the
            other four become assignments. rsrc__rsrc_concat_name gives the paths ENG,
            ENG.CREW and ENG.CREW.CONC. Costs (one empty), units, dates (one empty), curve names.
  PROJCOST  a sheet the import recognises and never reads.

header_only_export.xls
  USERDATA  lines ended by CR LF: DurationQtyType=QT_Week, smallscaleqtytype=qt_day (wrong case,
            ignored), SmallScaleQtyType=QT_Month.
  TASK      field names and titles only: start_date, end_date, user_field_7, user_field_07,
            user_field_x, user_field_0, user_field_, actv_code_45, actv_code_12. No data rows.

minimal_export.xls
  USERDATA  two cells in a column (not the settings shape).
  TASK      task_code and task_name, 2 activities; no start or finish column.

no_userdata_export.xls
  TASK      as minimal_export.xls, and no USERDATA sheet.

password_protected.xls
  minimal_export.xls with a FILEPASS record (XOR obfuscation) patched in right behind the
  workbook stream's BOF record, in place of the records that followed it.

password_protected_late.xls
  the same with the FILEPASS record one record later, behind the BOF and INTERFACEHDR records:
  the quick byte check behind the BOF passes, and the workbook reader itself refuses the file.

not_compound.xls
  an HTML table saved under an .xls name, as some programs export: not a compound file.

far_dates_export.xls
  USERDATA  DurationQtyType=QT_Day.
  TASK      8 activities D1-D8 dated 2035-06-30 09:15, 2036-01-01 00:00, 2099-12-31 23:59,
            2100-02-28 12:00, 2100-03-01 08:00, 2101-01-01 00:00, 2588-07-04 16:30 and
            9999-12-31 23:59; each date three times: target_start_date as a date-time cell,
            target_end_date as the text "M/D/YYYY h:mm:ss AM" of the same date, early_start_date
            as a plain number (the day serial, days since 1899-12-30 with the time as fraction).
"""

import datetime
import os
import struct
import sys

import xlwt

DATE_TIME = xlwt.easyxf(num_format_str="M/D/YYYY h:mm:ss AM/PM")


def write_sheet(book, name, columns, rows):
    """columns: (field name, title) pairs; rows: lists of cell values, None for an empty cell."""
    sheet = book.add_sheet(name)
    for c, (field, title) in enumerate(columns):
        sheet.write(0, c, field)
        sheet.write(1, c, title)
    for r, row in enumerate(rows, start=2):
        for c, value in enumerate(row):
            if value is None:
                continue
            if isinstance(value, datetime.datetime):
                sheet.write(r, c, value, DATE_TIME)
            else:
                sheet.write(r, c, value)
    return sheet


def at(day, hour=0, minute=0):
    return datetime.datetime(2024, 3, day, hour, minute)


def schedule_export(path):
    book = xlwt.Workbook(encoding="utf-8")
    write_sheet(book, "USERDATA", [("user_data", "User Data")],
                [["DurationQtyType=QT_Day\nSmallScaleQtyType=QT_Hour\nCurrencyFormat=Euro"]])
    task_columns = [
        ("task_code", "Activity ID"),
        ("user_field_3", "Risk Owner"),
        ("actv_code_phase", "Phase"),
        ("task_id", "Internal ID"),
        ("task_name", "Activity Name"),
        ("wbs_id", "WBS Code"),
        ("wbs_name", "WBS Name"),
        ("projwbs__status_code", "WBS Status"),
        ("status_code", "Activity Status"),
        ("task_type", "Activity Type"),
        ("start_date", "Start"),
        ("end_date", "Finish"),
        ("act_start_date", "Actual Start"),
        ("act_end_date", "Actual Finish"),
        ("restart_date", "Remaining Start"),
        ("reend_date", "Remaining Finish"),
        ("target_drtn_hr_cnt", "Original Duration"),
        ("remain_drtn_hr_cnt", "Remaining Duration"),
        ("act_work_cost", "Actual Labor Cost (€)"),
        ("target_work_qty", "Budgeted Labor Units"),
        ("complete_pct", "Activity % Complete"),
        ("critical_flag", "Critical"),
        ("project__proj_short_name", "Project ID"),
        ("my_notes", "Unknown Column"),
    ]
    task_rows = [
        ["A1000", "Marie", "DES", 1001, "Fondations – béton coulé", "P.A.B", "Études", "Active",
         "Terminé", "TT_Task", at(4, 8), at(8, 17), at(4, 8), at(8, 17), None, None,
         40, 0, 1234.5, 40, 100, "Y", "PRJ-Ü1", "x"],
        ["A1010", "Олег", "BLD", 1002, "Монтаж каркаса", "P.A", "Architecture", "Active",
         "In Progress", "TT_Task", at(11, 14, 30), at(15, 16), at(11, 14, 30), None, at(13, 0, 15),
         at(15, 16), 40, 16, 12.25, None, 50, "N", "PRJ-Ü1", None],
        ["A1020", "", "BLD", 1003, "配管工事", "P.C", "Construction", "Active",
         "TK_NotStart", "TT_Task", at(18, 8), at(22, 17), None, None, at(18, 8), at(22, 17),
         40, 40, None, 24, 0, "y", "PRJ-Ü1", None],
        ["A1030", None, "DES", 1004, "Straße & Brücke", "P.C", "Construction works", "Active",
         "En cours", "TT_Task", at(25, 8), at(29, 17), at(25, 8), None, at(26, 8), at(29, 17),
         40, None, 0, 8, 10, "N", "PRJ-Ü1", None],
        ["A1040", None, "", 1005, "Start milestone", "Q.X", "Elsewhere", "Active",
         "Not Started", "TT_Mile", at(4, 8), None, None, None, at(4, 8), None,
         0, 0, 0, 0, 0, "N", "PRJ-Ü1", None],
        ["A1050", "Zoë", "DES", 1006, "Finish milestone", "Q.X", "Elsewhere renamed", "Active",
         "Not Started", "TT_FinMile", None, at(29, 17), None, None, None, at(29, 17),
         0, 0, 0, 0, 0, "N", "PRJ-Ü2", None],
    ]
    write_sheet(book, "TASK", task_columns, task_rows)
    write_sheet(book, "TASKPRED",
                [("pred_task_id", "Predecessor"), ("task_id", "Successor"),
                 ("pred_type", "Relationship Type"), ("lag_hr_cnt", "Lag"),
                 ("predtask__task_name", "Predecessor Name")],
                [["A1000", "A1010", "FS", 0, "ignored"],
                 ["A1010", "A1020", "PR_SS", 0, "ignored"],
                 ["NOPE", "A1020", "FS", 0, "ignored"],
                 ["A1020", "A1030", "sideways", 16, "ignored"],
                 ["A1030", "A1040", "SF", 8.5, "ignored"]])
    write_sheet(book, "RSRC",
                [("rsrc_short_name", "Resource ID"), ("rsrc_name", "Resource Name"),
                 ("rsrc_type", "Resource Type"), ("role_code_list", "Role IDs"),
                 ("role_list", "Roles"), ("role_id", "Primary Role"),
                 ("clndr_id", "Calendar"), ("curr_id", "Currency"),
                 ("active_flag", "Active"), ("rsrc_notes", "Notes"),
                 ("max_qty_per_hr", "Max Units/Time"), ("cost_per_qty", "Price/Unit"),
                 ("user_field_3", "Risk Owner"), ("user_field_9", "Badge"),
                 ("rsrc__x", "Unknown")],
                [["ENG", "Ingénieur civil", "Labor", "B,A", "Beta,Alpha", "B", "Standard",
                  "Euro", "Y", "<p>Senior</p>", 1, 85.5, "Léa", "B-17", "?"],
                 ["CREW", "Бригада", "Nonlabor", "A", "Alef", "A", "Standard", "Euro", None,
                  "<p>Day shift</p><b", 2, 40, None, "B-18", None],
                 ["CONC", "Béton", "RT_Mat", None, None, None, "Site", "Euro", "N", None,
                  None, 120, None, None, None]])
    write_sheet(book, "TASKRSRC",
                [("task_id", "Activity ID"), ("rsrc_id", "Resource ID"),
                 ("rsrc__rsrc_concat_name", "Resource Path"), ("target_qty", "Budgeted Units"),
                 ("act_reg_qty", "Actual Regular Units"), ("act_cost", "Actual Cost"),
                 ("target_cost", "Budgeted Cost"), ("act_start_date", "Actual Start"),
                 ("curv_id", "Curve"), ("cost_qty_link_flag", "Link Cost and Units"),
                 ("rsrc__rsrc_name", "Resource Name")],
                [["A1000", "ENG", "ENG", 40, 40, 3400, 3400, at(4, 8), "Linear", "Y",
                  "Ingénieur civil"],
                 ["A1010", "CREW", "ENG.CREW", 80, 24, None, 3200, at(11, 14, 30), "Linear",
                  "y", "Бригада"],
                 ["NOPE", "ENG", "ENG", 8, 0, 0, 680, None, "Linear", "N", "Ingénieur civil"],
                 ["A1020", "CONC", "ENG.CREW.CONC", 12, 0, 0, 1440, None, "Linear", "N",
                  "Béton"],
                 ["A1030", "ZZZ", "ZZZ", 1, 0, 0, 1, None, "Linear", "N", "Nobody"],
                 ["A1030", "ENG", "ENG", 16, 2, 170, 1360, at(25, 8), "Back Loaded", "N",
                  "Ingénieur civil"]])
    write_sheet(book, "PROJCOST", [("cost_item", "Expense")], [["never read"]])
    book.save(path)


def header_only_export(path):
    book = xlwt.Workbook(encoding="utf-8")
    write_sheet(book, "USERDATA", [("user_data", "User Data")],
                [["DurationQtyType=QT_Week\r\nsmallscaleqtytype=qt_day\r\n"
                  "SmallScaleQtyType=QT_Month\r\n"]])
    write_sheet(book, "TASK",
                [("start_date", "Start"), ("end_date", "Finish"), ("user_field_7", "Seven"),
                 ("user_field_07", "Seven again"), ("user_field_x", "Not a number"),
                 ("user_field_0", "Zero"), ("user_field_", "Bare"),
                 ("actv_code_45", "Area"), ("actv_code_12", "Trade")],
                [])
    book.save(path)


def minimal_book(with_userdata):
    book = xlwt.Workbook(encoding="utf-8")
    if with_userdata:
        write_sheet(book, "USERDATA", [("user_data", "User Data")], [["a"], ["b"]])
    write_sheet(book, "TASK", [("task_code", "Activity ID"), ("task_name", "Activity Name")],
                [["M1", "First"], ["M2", "Second"]])
    return book


def patch_filepass(path, kept=0):
    """Overwrites the records behind the workbook stream's BOF, all but the first `kept` of them,
    with a FILEPASS record and a filler of the same total length, so the compound file's layout
    stays as it was."""
    with open(path, "rb") as f:
        data = bytearray(f.read())
    bof = 512  # the workbook stream starts in the first sector behind the compound-file header
    kind, length = struct.unpack_from("<HH", data, bof)
    assert kind == 0x0809 and length == 16, "unexpected BOF at the start of the workbook stream"
    start = bof + 4 + length
    for _ in range(kept):
        kind, length = struct.unpack_from("<HH", data, start)
        assert kind != 0x005C, "no record left to overwrite before WRITEACCESS"
        start += 4 + length
    # Records up to and including WRITEACCESS (0x005C), which is long enough to absorb the rest.
    end = start
    while True:
        kind, length = struct.unpack_from("<HH", data, end)
        end += 4 + length
        if kind == 0x005C:
            break
    span = end - start
    filepass = struct.pack("<HHHHH", 0x002F, 6, 0, 0x1234, 0x5678)  # XOR key and verifier
    filler_length = span - len(filepass) - 4
    filler = struct.pack("<HH", 0x005C, filler_length) + b" " * filler_length
    data[start:end] = filepass + filler
    with open(path, "wb") as f:
        f.write(data)


def bench_export(count, path):
    """N activities in chains of ten under 50 WBS nodes, N relationships, N assignments of 200
    resources; every cell filled as an export fills it. For bench/xer_load, never committed."""
    book = xlwt.Workbook(encoding="utf-8")
    write_sheet(book, "USERDATA", [("user_data", "User Data")], [["DurationQtyType=QT_Day"]])
    columns = [("task_code", "Activity ID"), ("task_name", "Activity Name"), ("wbs_id", "WBS Code"),
               ("wbs_name", "WBS Name"), ("status_code", "Activity Status"), ("start_date", "Start"),
               ("end_date", "Finish"), ("act_start_date", "Actual Start"),
               ("restart_date", "Remaining Start"), ("reend_date", "Remaining Finish"),
               ("target_drtn_hr_cnt", "Original Duration"), ("act_work_cost", "Actual Labor Cost ($)"),
               ("target_work_qty", "Budgeted Labor Units"), ("critical_flag", "Critical"),
               ("user_field_1", "Owner"), ("actv_code_area", "Area")]
    rows = []
    for i in range(count):
        day = 1 + i % 27
        rows.append(["T%06d" % i, "Activité n° %d" % i, "BENCH.W%02d.S%d" % (i % 50, i % 3),
                     "Élément %d" % (i % 50), ["Not Started", "In Progress", "Completed"][i % 3],
                     at(day, 8), at(day, 17), at(day, 8) if i % 3 else None, at(day, 8), at(day, 17),
                     8 * (1 + i % 5), 100.5 * (i % 7), 8, "Y" if i % 4 == 0 else "N",
                     "owner %d" % (i % 13), "AREA%d" % (i % 9)])
    write_sheet(book, "TASK", columns, rows)
    write_sheet(book, "TASKPRED", [("pred_task_id", "Predecessor"), ("task_id", "Successor"),
                                   ("pred_type", "Type"), ("lag_hr_cnt", "Lag")],
                [["T%06d" % i, "T%06d" % ((i + 1) % count if i % 10 != 9 else (i + 37) % count),
                  "FS", 0] for i in range(count)])
    write_sheet(book, "RSRC", [("rsrc_short_name", "Resource ID"), ("rsrc_name", "Resource Name"),
                               ("rsrc_type", "Type"), ("cost_per_qty", "Price/Unit")],
                [["R%03d" % r, "Ressource %d" % r, "Labor", 50 + r] for r in range(200)])
    write_sheet(book, "TASKRSRC", [("task_id", "Activity ID"), ("rsrc_id", "Resource ID"),
                                   ("target_qty", "Budgeted Units"), ("act_cost", "Actual Cost"),
                                   ("act_start_date", "Actual Start")],
                [["T%06d" % i, "R%03d" % (i % 200), 8, 400.25, at(1 + i % 27, 8)]
                 for i in range(count)])
    book.save(path)


FAR_DATES = [
    datetime.datetime(2035, 6, 30, 9, 15), datetime.datetime(2036, 1, 1),
    datetime.datetime(2099, 12, 31, 23, 59), datetime.datetime(2100, 2, 28, 12),
    datetime.datetime(2100, 3, 1, 8), datetime.datetime(2101, 1, 1),
    datetime.datetime(2588, 7, 4, 16, 30), datetime.datetime(9999, 12, 31, 23, 59),
]


def far_dates_export(path):
    book = xlwt.Workbook(encoding="utf-8")
    write_sheet(book, "USERDATA", [("user_data", "User Data")], [["DurationQtyType=QT_Day"]])
    origin = datetime.datetime(1899, 12, 30)

    def text(d):
        return "%d/%d/%d %d:%02d:%02d %s" % (d.month, d.day, d.year, (d.hour + 11) % 12 + 1,
                                             d.minute, d.second, "AM" if d.hour < 12 else "PM")

    def serial(d):
        delta = d - origin
        return delta.days + delta.seconds / 86400.0

    write_sheet(book, "TASK",
                [("task_code", "Activity ID"), ("target_start_date", "Planned Start"),
                 ("target_end_date", "Planned Finish"), ("early_start_date", "Early Start")],
                [["D%d" % (i + 1), d, text(d), serial(d)] for i, d in enumerate(FAR_DATES)])
    book.save(path)


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--bench":
        bench_export(int(sys.argv[2]), sys.argv[3])
        return
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    schedule_export(os.path.join(out, "schedule_export.xls"))
    header_only_export(os.path.join(out, "header_only_export.xls"))
    far_dates_export(os.path.join(out, "far_dates_export.xls"))
    minimal_book(True).save(os.path.join(out, "minimal_export.xls"))
    minimal_book(False).save(os.path.join(out, "no_userdata_export.xls"))
    protected = os.path.join(out, "password_protected.xls")
    minimal_book(True).save(protected)
    patch_filepass(protected)
    late = os.path.join(out, "password_protected_late.xls")
    minimal_book(True).save(late)
    patch_filepass(late, kept=1)
    with open(os.path.join(out, "not_compound.xls"), "w", encoding="utf-8") as f:
        f.write("<html><body><table>\n<tr><td>task_code</td><td>task_name</td></tr>\n"
                "<tr><td>M1</td><td>First</td></tr>\n</table></body></html>\n")


if __name__ == "__main__":
    main()
