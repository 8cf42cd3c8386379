-- Packed in every stored form; each run through the file helper counts once.
stored_runs = (stored_runs or 0) + 1
