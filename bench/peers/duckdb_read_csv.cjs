// DuckDB's read_csv of a data file into a table, for bench/run: the call
// alone timed.
//   node duckdb_read_csv.cjs MODULES FILE THREADS [VALUES]
// MODULES is the folder that holds node_modules/@duckdb/node-api; THREADS
// 0 is every processor. Prints {"seconds", "rows", "version"} as JSON; with
// VALUES, writes the two columns read as doubles (the machine's byte order)
// to VALUES.x and VALUES.y, for the values' check.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");

async function main() {
  const [modules, file, threadArg, values] = process.argv.slice(2);
  const { DuckDBInstance } = require(path.join(modules, "node_modules", "@duckdb", "node-api"));
  const threads = Number(threadArg) > 0 ? Number(threadArg) : os.availableParallelism();
  const instance = await DuckDBInstance.create(":memory:", { threads: String(threads) });
  const connection = await instance.connect();
  const quoted = file.replace(/'/g, "''");
  // Three title lines; the rows end in a tab, so a third column stays empty.
  const read =
    `CREATE TABLE data AS SELECT x, y FROM read_csv('${quoted}', skip = 3, delim = '\\t', ` +
    `header = false, auto_detect = false, ` +
    `columns = {'x': 'DOUBLE', 'y': 'DOUBLE', 'rest': 'VARCHAR'})`;
  const start = process.hrtime.bigint();
  await connection.run(read);
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  const count = await connection.runAndReadAll("SELECT count(*) FROM data");
  const rows = Number(count.getRows()[0][0]);
  if (values) {
    const table = await connection.runAndReadAll("SELECT x, y FROM data");
    const [x, y] = table.getColumns();
    fs.writeFileSync(values + ".x", Buffer.from(Float64Array.from(x).buffer));
    fs.writeFileSync(values + ".y", Buffer.from(Float64Array.from(y).buffer));
  }
  const version = await connection.runAndReadAll("SELECT version()");
  console.log(JSON.stringify({ seconds, rows, threads, version: `DuckDB ${version.getRows()[0][0]}` }));
}

main().catch((error) => {
  console.error(String(error && error.stack ? error.stack : error));
  process.exit(1);
});
