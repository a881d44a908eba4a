-- A player who has reached level 4: its opponent swings a toilet pump.
CREATE TABLE IF NOT EXISTS prefs (
 key TEXT PRIMARY KEY NOT NULL,
 value NOT NULL CHECK (typeof(value) IN ('integer', 'text'))
) WITHOUT ROWID;
PRAGMA user_version = 1;
INSERT INTO prefs (key, value) VALUES ('LevelCurrentIndex', 3), ('LevelCounterIndex', 3);
