// Yardstick for bench/xlsx_process.sh: SheetJS reads the first worksheet of FILE into rows.
const XLSX = require('xlsx');

const workbook = XLSX.readFile(process.argv[2]);
const rows = XLSX.utils.sheet_to_json(workbook.Sheets[workbook.SheetNames[0]], { header: 1 });
console.log(`${rows.length} rows`);
