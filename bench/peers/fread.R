# data.table::fread of a data file, for bench/run: the call alone timed.
#   Rscript fread.R FILE THREADS [VALUES]
# THREADS 0 is every processor. Prints {"seconds", "rows", "version"} as
# JSON; with VALUES, writes the two columns read as doubles (the machine's
# byte order) to VALUES.x and VALUES.y, for the values' check.
args <- commandArgs(trailingOnly = TRUE)
path <- args[1]
suppressPackageStartupMessages(library(data.table))
setDTthreads(as.integer(args[2]))
threads <- getDTthreads()
start <- Sys.time()
# Three title lines; the rows end in a tab, so a third column stays empty.
table <- fread(path, skip = 3, sep = "\t", header = FALSE, select = c(1L, 2L),
               colClasses = list(numeric = 1:2), showProgress = FALSE)
seconds <- as.numeric(difftime(Sys.time(), start, units = "secs"))
if (length(args) >= 3) {
  writeBin(table[[1]], paste0(args[3], ".x"))
  writeBin(table[[2]], paste0(args[3], ".y"))
}
cat(sprintf('{"seconds": %.6f, "rows": %d, "threads": %d, "version": "data.table %s"}\n',
            seconds, nrow(table), threads, as.character(packageVersion("data.table"))))
