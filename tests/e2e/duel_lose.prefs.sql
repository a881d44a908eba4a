-- A player who has reached the last level of the catalogue (24): its opponent strikes with a log.
CREATE TABLE IF NOT EXISTS prefs (
 key TEXT PRIMARY KEY NOT NULL,
 value NOT NULL CHECK (typeof(value) IN ('integer', 'text'))
) WITHOUT ROWID;
PRAGMA user_version = 1;
INSERT INTO prefs (key, value) VALUES ('LevelCurrentIndex', 23), ('LevelCounterIndex', 23);
