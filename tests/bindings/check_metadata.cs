// SPDX-License-Identifier: MIT
// Holds the C# binding, compiled into an assembly, to the signature table: what its
// DllImport and marshalling metadata make of each export, read by reflection. No runtime
// here can call a 32-bit Windows DLL, so this is what a C# host's declarations are checked
// by; the other bindings run.
//   mono check_metadata.exe VornService.dll-binding-assembly signatures.txt
using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using System.Reflection;
using System.Runtime.InteropServices;

public static class CheckMetadata
{
    static readonly List<string> Faults = new List<string>();

    static void Fault(string text)
    {
        Faults.Add(text);
    }

    // How the binding may declare each kind of the table: the managed type and, for a bool
    // or a text, how it is marshalled.
    static bool Fits(string kind, Type type, MarshalAsAttribute marshal, CharSet charSet)
    {
        switch (kind)
        {
            case "void": return type == typeof(void);
            case "bool": return type == typeof(bool) && marshal != null && marshal.Value == UnmanagedType.I1;
            case "BOOL":
                return (type == typeof(bool) && (marshal == null || marshal.Value == UnmanagedType.Bool)) ||
                       type == typeof(int);
            case "int32": case "result": return type == typeof(int);
            case "uint32": return type == typeof(uint);
            case "window": return type == typeof(IntPtr);
            case "text_buffer":
                return (type == typeof(char[]) || type == typeof(System.Text.StringBuilder)) &&
                       charSet == CharSet.Unicode;
            case "text":
                return type == typeof(IntPtr) ||
                       (type == typeof(string) && marshal != null && marshal.Value == UnmanagedType.LPWStr);
            case "install_state": return type.IsByRef && type.GetElementType().Name == "VornService_InstallState";
            case "installation": return type.IsByRef && type.GetElementType().Name == "VornService_Installation";
            case "catalog_out": return type == typeof(IntPtr).MakeByRefType();
            case "result_out": return type == typeof(int).MakeByRefType();
            default: return false;
        }
    }

    static MarshalAsAttribute MarshalOf(ParameterInfo parameter)
    {
        return (MarshalAsAttribute)Attribute.GetCustomAttribute(parameter, typeof(MarshalAsAttribute));
    }

    static void CheckExport(MethodInfo method, string[] row)
    {
        var import = (DllImportAttribute)Attribute.GetCustomAttribute(method, typeof(DllImportAttribute));
        if (import.Value != "VornService.dll" || import.EntryPoint != row[1] ||
            import.CallingConvention != CallingConvention.Cdecl || !import.ExactSpelling)
        {
            Fault(row[1] + ": not imported from VornService.dll as cdecl, by its exact name");
        }
        if (!Fits(row[4], method.ReturnType, MarshalOf(method.ReturnParameter), import.CharSet))
        {
            Fault(row[1] + ": its result is declared " + method.ReturnType.Name + ", the table has " + row[4]);
        }
        ParameterInfo[] parameters = method.GetParameters();
        if (parameters.Length != row.Length - 5)
        {
            Fault(row[1] + ": " + parameters.Length + " arguments, the table has " + (row.Length - 5));
            return;
        }
        for (int i = 0; i < parameters.Length; ++i)
        {
            if (!Fits(row[5 + i], parameters[i].ParameterType, MarshalOf(parameters[i]), import.CharSet))
            {
                Fault(row[1] + ": argument " + (i + 1) + " is declared " + parameters[i].ParameterType.Name +
                      ", the table has " + row[5 + i]);
            }
        }
    }

    static void CheckStruct(Assembly binding, string[] row, List<string[]> fields)
    {
        Type type = binding.GetTypes().FirstOrDefault(t => t.Name == row[1]);
        if (type == null)
        {
            Fault("no structure " + row[1]);
            return;
        }
        if (Marshal.SizeOf(type) != int.Parse(row[2]))
        {
            Fault(row[1] + ": " + Marshal.SizeOf(type) + " bytes, the table has " + row[2]);
        }
        FieldInfo[] declared = type.GetFields(BindingFlags.Public | BindingFlags.Instance);
        string names = string.Join(" ", declared.Select(f => f.Name));
        string expected = string.Join(" ", fields.Select(f => f[1]));
        if (names != expected)
        {
            Fault(row[1] + ": fields " + names + ", the table has " + expected);
            return;
        }
        foreach (string[] field in fields)
        {
            FieldInfo info = type.GetField(field[1]);
            if ((int)Marshal.OffsetOf(type, field[1]) != int.Parse(field[2]) ||
                Marshal.SizeOf(info.FieldType) != int.Parse(field[3]))
            {
                Fault(row[1] + "." + field[1] + ": not at offset " + field[2] + " with " + field[3] + " bytes");
            }
        }
        if (type.GetMethod("Create", BindingFlags.Public | BindingFlags.Static) == null)
        {
            Fault(row[1] + ": no static Create()");
        }
    }

    static void CheckConstant(Type service, string[] row)
    {
        FieldInfo field = service.GetField(row[1], BindingFlags.Public | BindingFlags.Static);
        if (field == null || !field.IsLiteral)
        {
            Fault("no constant " + row[1]);
            return;
        }
        object value = field.GetRawConstantValue();
        string expected = row[2];
        bool same = expected.StartsWith("\"")
                        ? value is string && "\"" + value + "\"" == expected
                        : Convert.ToInt64(value is int ? (uint)(int)value : value) ==
                              (expected.StartsWith("0x") ? Convert.ToInt64(expected.Substring(2), 16)
                                                         : long.Parse(expected));
        if (!same)
        {
            Fault(row[1] + " is " + value + ", the table has " + expected);
        }
    }

    public static int Main(string[] args)
    {
        Assembly binding = Assembly.LoadFrom(args[0]);
        List<string[]> rows = File.ReadAllLines(args[1])
                                  .Where(line => line.Length > 0 && !line.StartsWith("#"))
                                  .Select(line => line.Split(new[] {' '}, StringSplitOptions.RemoveEmptyEntries))
                                  .ToList();
        Type service = binding.GetType("Vorn.VornService", true);
        Dictionary<string, MethodInfo> imports =
            service.GetMethods(BindingFlags.Public | BindingFlags.Static)
                   .Where(m => (m.Attributes & MethodAttributes.PinvokeImpl) != 0)
                   .ToDictionary(m => m.Name);

        int exports = 0;
        for (int i = 0; i < rows.Count; ++i)
        {
            string[] row = rows[i];
            if (row[0] == "export")
            {
                ++exports;
                MethodInfo method;
                if (imports.TryGetValue(row[1], out method))
                {
                    CheckExport(method, row);
                    imports.Remove(row[1]);
                }
                else
                {
                    Fault(row[1] + " is not declared");
                }
            }
            else if (row[0] == "struct")
            {
                CheckStruct(binding, row, rows.Skip(i + 1).TakeWhile(r => r[0] == "field").ToList());
            }
            else if (row[0] == "const")
            {
                CheckConstant(service, row);
            }
        }
        foreach (string name in imports.Keys)
        {
            Fault(name + " is declared, but the table has no such export");
        }
        foreach (string fault in Faults)
        {
            Console.WriteLine(fault);
        }
        if (Faults.Count > 0)
        {
            return 1;
        }
        Console.WriteLine("the C# binding declares all " + exports + " exports as the table has them");
        return 0;
    }
}
