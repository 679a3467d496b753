# bash completion for lindenmoor-cli: its commands, its options, and files or folders.
_lindenmoor_cli()
{
    local current previous
    current=${COMP_WORDS[COMP_CWORD]}
    previous=${COMP_WORDS[COMP_CWORD-1]}
    local commands="text lines containing not-containing between numbers layout sets"
    local options="--source --keep-duplicates --paragraph --set --ext --include --encoding --regex --json -o
        --output --comma --csv --force --jobs --help --version"
    case $previous in
    -o|--output|--comma|--csv)
        COMPREPLY=($(compgen -f -- "$current"))
        return
        ;;
    --ext)
        COMPREPLY=($(compgen -W "doc docx docm dot dotx dotm rtf odt ott fodt xml htm html mht mhtml txt" -- "$current"))
        return
        ;;
    --include)
        COMPREPLY=($(compgen -W "headers footers textboxes endnotes comments all" -- "$current"))
        return
        ;;
    --encoding)
        COMPREPLY=($(compgen -W "UTF-8 UTF-16LE UTF-16BE windows-1250 windows-1251 windows-1252 windows-1253 windows-1254 windows-1255 windows-1256 windows-1257 Shift_JIS EUC-JP GB18030 Big5 EUC-KR KOI8-R ISO-8859-7" -- "$current"))
        return
        ;;
    --jobs|--set)
        return
        ;;
    esac
    if [[ $COMP_CWORD -eq 1 && $current != -* ]]; then
        COMPREPLY=($(compgen -W "$commands" -- "$current"))
    elif [[ $current == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$current"))
    else
        COMPREPLY=($(compgen -f -- "$current"))
    fi
}
complete -o filenames -F _lindenmoor_cli lindenmoor-cli
