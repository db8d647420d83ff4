"""Yardstick for bench/xlsx_process.sh: openpyxl (read-only mode) reads the first worksheet of
FILE into rows. Usage: openpyxl_read.py FILE"""
import sys

import openpyxl

workbook = openpyxl.load_workbook(sys.argv[1], read_only=True, data_only=True)
rows = [list(row) for row in workbook.worksheets[0].iter_rows(values_only=True)]
print(f"{len(rows)} rows")
