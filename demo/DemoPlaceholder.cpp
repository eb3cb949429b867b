// Replaced by the schema and generator sources.
