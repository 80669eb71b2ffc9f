#pragma once

// How the program holds one column's values, whatever the engine calls its type.
enum class FieldType { Integer, Real, Text, Date, Time, DateTime };
